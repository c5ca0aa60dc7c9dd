#include "collection/Formularios.h"
#include "core/CriacaoBanco.h"
#include "shell/Formularios.h"
#include "core/TDM.h"
#include "core/TDMUpdate.h"
#include "core/TDM_Certificadora.h"
#include "shell/TelvaApplication.h"
#include "shell/Tfrm_Principal.h"
#include "extracts/Formularios.h"
#include "platform/ProgramFolder.h"
#include "platform/Sinais.h"
#include "registers/Formularios.h"
#include "reports/Formularios.h"
#include "reports/TDM_Relatorios.h"
#include "treatments/Formularios.h"
#include "widgets/Prompt.h"

int main(int argc, char** argv)
{
    TelvaApplication app(argc, argv);

    // First start: the database is made from the program's schema before anything connects to it.
    try {
        CriacaoBanco::criarSeNecessario(ProgramFolder::databaseFile());
    } catch (const DbError& e) {
        Prompt::error(QStringLiteral("Telva"),
                      QString::fromUtf8("Não foi possível criar o banco de dados do Telva.\r\n\r\n") + e.fullText());
    }

    registrarFormulariosCore();
    registrarFormulariosCadastros();
    registrarFormulariosColeta();
    registrarFormulariosRelatorios();
    registrarFormulariosExtratos();
    registrarFormulariosTratamentos();

    new TDMUpdate(&app);
    new TDM_Relatorios(&app);
    new TDM(&app);
    new TDM_Certificadora(&app);
    Tfrm_Principal principal;
    // A request to end (logout, kill) closes the main window, keeping its position, and ends every event
    // loop, also those of open screens.
    Sinais::instalar([&principal] {
        principal.close();
        QCoreApplication::quit();
    });
    principal.show();
    return app.exec();
}
