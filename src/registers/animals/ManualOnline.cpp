#include "ManualOnline.h"
#include "core/TDM.h"
#include "platform/ProgramFolder.h"
#include "widgets/Prompt.h"
#include <QSettings>
#include <QUrl>

namespace ManualOnline {

QString endereco(const QString& ancora)
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    const QUrl manual(ini.value("Internet/Manual").toString().trimmed());
    if (!manual.isValid() || manual.host().isEmpty())
        return {};
    QUrl pagina;
    pagina.setScheme(manual.scheme().isEmpty() ? QStringLiteral("https") : manual.scheme());
    pagina.setHost(manual.host());
    pagina.setPort(manual.port());
    pagina.setPath(QStringLiteral("/Telva-Eras/manual_telva_eras.htm"));
    if (ancora.startsWith(QLatin1Char('#')) && ancora.size() > 1)
        pagina.setFragment(ancora.mid(1));
    return pagina.toString();
}

void abrir(const QString& ancora, QWidget* parent)
{
    const QString url = endereco(ancora);
    if (url.isEmpty()) {
        Prompt::information(QStringLiteral("Telva Informa:"),
                            QString("O endereço do manual on-line não está configurado.\r\n\r\n"
                                              "Indique-o em Varnel.ini, seção [Internet], chave Manual."),
                            parent);
        return;
    }
    if (DM)
        DM->Help(url);
}

} // namespace ManualOnline
