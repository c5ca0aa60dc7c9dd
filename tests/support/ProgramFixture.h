#pragma once
#include "Seams.h"
#include "core/TDM.h"
#include <memory>

class TDMUpdate;
class TDM_Relatorios;
class TDM_Certificadora;

// The program as it stands after start-up, for screen and routine tests: a temporary program folder
// (VARNEL_HOME) with a fresh database, the data modules created in start-up order, every screen
// registered, and the connection made (unless asked not to).
class ProgramFixture {
public:
    explicit ProgramFixture(bool conectar = true);
    ~ProgramFixture();
    TDM& dm() { return *m_dm; }
    FbConnection& conn() { return *m_dm->Conexao; }
    QString pasta() const { return m_folder.path(); }
    // Runs the connection tick now instead of waiting for the timer.
    void conectar();

private:
    TempProgramFolder m_folder;
    std::unique_ptr<TDM_Relatorios> m_relatorios;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TDM_Certificadora> m_certificadora;
};

void registrarTodosFormularios();
