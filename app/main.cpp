#include "collection/Formularios.h"
#include "shell/Formularios.h"
#include "shell/PrimeiraAbertura.h"
#include "core/TDM.h"
#include "core/TDMUpdate.h"
#include "core/TDM_Certificadora.h"
#include "data/FbConnection.h"
#include "shell/TelvaApplication.h"
#include "shell/Tfrm_Principal.h"
#include "extracts/Formularios.h"
#include "platform/ProgramFolder.h"
#include "platform/Sinais.h"
#include "registers/Formularios.h"
#include "reports/Formularios.h"
#include "reports/TDM_Relatorios.h"
#include "tools/Formularios.h"
#include "treatments/Formularios.h"
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    TelvaApplication app(argc, argv);

    // A request to end (logout, kill) heard from the very start: during the first start's database
    // creation it stops the creation, which leaves nothing behind.
    bool terminar = false;
    FbConnection::initClient();
    Sinais::instalar([&terminar] {
        terminar = true;
        PrimeiraAbertura::pararCriacao();
        QCoreApplication::quit();
    });
    // First start: the database is made from the program's schema before anything connects to it.
    const PrimeiraAbertura::Resultado abertura = PrimeiraAbertura::criarBancoSeNecessario(ProgramFolder::databaseFile());
    if (abertura == PrimeiraAbertura::Resultado::Interrompido || terminar)
        return 0;
    // A restore cut off during its swap: the user was told which files to rename; nothing is opened.
    if (abertura == PrimeiraAbertura::Resultado::RestauracaoPendente)
        return 1;

    registrarFormulariosCore();
    registrarFormulariosCadastros();
    registrarFormulariosColeta();
    registrarFormulariosRelatorios();
    registrarFormulariosExtratos();
    registrarFormulariosFerramentas();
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
    // Measuring the start-up from outside: with TELVA_SAIR_AO_CONECTAR set the program says on its
    // standard output when the main window is on screen and when it is connected, then ends.
    if (qEnvironmentVariableIsSet("TELVA_SAIR_AO_CONECTAR")) {
        QTimer::singleShot(0, &principal, [] {
            std::fputs("telva: janela principal mostrada\n", stdout);
            std::fflush(stdout);
        });
        QObject::connect(DM, &TDM::conexaoEstabelecida, &principal, [&principal] {
            std::fputs("telva: conectado\n", stdout);
            std::fflush(stdout);
            principal.close();
        });
    }
    return app.exec();
}
