#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

// Screens by class name, so the main menu can open any screen of any part of the program.
// Each part registers its screens at start-up; a name nobody registered opens a placeholder.
namespace FormRegistry {

using Factory = std::function<QDialog*()>;
void add(const QString& className, Factory factory);
bool has(const QString& className);
// A new instance of the screen (no owner); a placeholder saying the screen is not available yet
// when the class was not registered.
QDialog* create(const QString& className, const QString& caption = {});
QStringList registered();

} // namespace FormRegistry

// Registers a QDialog subclass by its own class name.
#define TELVA_REGISTER_FORM(Class) FormRegistry::add(QStringLiteral(#Class), [] { return new Class(); })
