#include "TelvaApplication.h"
#include "TDM.h"

TelvaApplication::TelvaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Telva"));
    setApplicationDisplayName(QStringLiteral("Telva"));
}

bool TelvaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbortAction&) {
        return false;
    } catch (const std::exception& e) {
        if (DM)
            DM->EventosException(e);
        return false;
    } catch (...) {
        if (DM)
            DM->EventosException(QString::fromUtf8("Erro inesperado."), QStringLiteral("desconhecida"));
        return false;
    }
}
