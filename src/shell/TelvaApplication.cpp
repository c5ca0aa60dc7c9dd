#include "TelvaApplication.h"
#include "core/TDM.h"
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <new>

TelvaApplication::TelvaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the name: a display name would be appended by the window system to every title ("... — Telva"),
    // and each window's caption is exactly its own.
    setApplicationName(QStringLiteral("Telva"));
    // The standard dialogs (files, printing) speak Portuguese like the rest of the program.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* t = new QTranslator(this);
    if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(t);
}

bool TelvaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbortAction&) {
        return false;
    } catch (const std::bad_alloc&) {
        // Whatever ran out has let its memory go while unwinding; should the sentence itself find none, the
        // action is still dropped and the program goes on.
        try {
            if (DM)
                DM->EventosException(QStringLiteral("Não há memória suficiente para concluir a operação."),
                                     QStringLiteral("std::bad_alloc"));
        } catch (...) {
        }
        return false;
    } catch (const std::exception& e) {
        if (DM)
            DM->EventosException(e);
        return false;
    } catch (...) {
        if (DM)
            DM->EventosException(QStringLiteral("Erro inesperado."), QStringLiteral("desconhecida"));
        return false;
    }
}
