#include "ProgramFixture.h"
#include "TestDatabase.h"
#include "collection/Formularios.h"
#include "shell/Formularios.h"
#include "core/TDMUpdate.h"
#include "core/TDM_Certificadora.h"
#include "extracts/Formularios.h"
#include "registers/Formularios.h"
#include "reports/Formularios.h"
#include "reports/TDM_Relatorios.h"
#include "tools/Formularios.h"
#include "treatments/Formularios.h"
#include <QDir>
#include <QFile>
#include <QTimer>

void registrarTodosFormularios()
{
    registrarFormulariosCore();
    registrarFormulariosCadastros();
    registrarFormulariosColeta();
    registrarFormulariosRelatorios();
    registrarFormulariosExtratos();
    registrarFormulariosFerramentas();
    registrarFormulariosTratamentos();
}

ProgramFixture::ProgramFixture(bool conectar)
{
    registrarTodosFormularios();
    {
        TestDatabase modelo;   // makes sure the template exists
    }
    QDir().mkpath(m_folder.path() + "/Banco");
    QFile::copy(TestDatabase::templatePath(), m_folder.path() + "/Banco/Banco.fdb");
    QFile::setPermissions(m_folder.path() + "/Banco/Banco.fdb", QFile::ReadOwner | QFile::WriteOwner);
    new TDMUpdate();   // freed by the first connection tick, as at start-up
    m_relatorios = std::make_unique<TDM_Relatorios>();
    m_dm = std::make_unique<TDM>();
    m_dm->Argumentos.clear();
    m_dm->TimerConectar->stop();
    m_dm->RelogioCaption->stop();
    m_certificadora = std::make_unique<TDM_Certificadora>();
    if (conectar)
        this->conectar();
}

ProgramFixture::~ProgramFixture()
{
    m_certificadora.reset();
    m_dm.reset();
    m_relatorios.reset();
    delete DMUpdate;
}

void ProgramFixture::conectar()
{
    m_dm->TimerConectarTimer();
    m_dm->TimerConectar->stop();
}
