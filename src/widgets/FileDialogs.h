#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Open, save and folder dialogs of the program; tests answer them with a path or a cancel (empty).
namespace FileDialogs {

enum class Kind { Open, OpenMany, Save, Folder };

struct Request {
    Kind kind = Kind::Open;
    QString caption;
    QString folder;          // where the dialog opens
    QString fileName;        // suggested name (save)
    QString filter;          // Qt filter text, "Arquivo Excel (*.xlsx)"
    QString defaultSuffix;   // added to a typed name without one (save)
    bool confirmOverwrite = true;   // save: ask before replacing an existing file
};

QString openFile(const QString& caption, const QString& folder, const QString& filter, QWidget* parent = nullptr);
QStringList openFiles(const QString& caption, const QString& folder, const QString& filter, QWidget* parent = nullptr);
QString saveFile(const QString& caption, const QString& folder, const QString& fileName, const QString& filter,
                 const QString& defaultSuffix, QWidget* parent = nullptr);
// The save dialog for files that are replaced without a question (report exports).
QString saveFileReplacing(const QString& caption, const QString& folder, const QString& fileName,
                          const QString& filter, const QString& defaultSuffix, QWidget* parent = nullptr);
QString chooseFolder(const QString& caption, const QString& folder, QWidget* parent = nullptr);

// The handler returns the chosen paths (none = cancelled).
using Handler = std::function<QStringList(const Request& request)>;
void setHandler(Handler handler);

} // namespace FileDialogs
