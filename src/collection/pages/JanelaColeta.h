#pragma once
#include <QString>

class PaginaColeta;
class PaginaConferencia;
class PaginaConfiguracoes;
class PaginaEstoque;
class PaginaImportacao;
class PaginaResultado;
class PainelDadosColeta;
class QMenu;
class QTabWidget;
class QWidget;
class TDM_Coleta;

// What the collection window hands its parts (the entry, the devices, the context operations, the list import):
// its pages and panels, its data module, the widget that messages and dialogs belong to and are titled by, and
// its status line. The parts never know the window class itself; the window makes them, owns them and wires
// them to one another.
class JanelaColeta {
public:
    QTabWidget* Pages = nullptr;
    PaginaColeta* Page0Coleta = nullptr;
    PaginaConfiguracoes* Page1Configuracoes = nullptr;
    PaginaResultado* Page3Cadastros = nullptr;
    PaginaResultado* Page4Alterados = nullptr;
    PaginaResultado* Page5Reidentificados = nullptr;
    PaginaEstoque* Page6EstoqueBrincos = nullptr;
    PaginaConferencia* Page8Conferencia = nullptr;
    PaginaImportacao* Page9Importacao = nullptr;
    PainelDadosColeta* painelDados = nullptr;
    QMenu* popMenuReidentificacao = nullptr;

    virtual TDM_Coleta* modulo() const = 0;
    // The parent of the window's messages and dialogs.
    virtual QWidget* widget() = 0;
    // The title of the window's messages (the window's caption).
    virtual QString titulo() const = 0;
    // The status line: notices that must not stop the reading at the chute.
    virtual void avisar(const QString& texto) = 0;

protected:
    ~JanelaColeta() = default;
};
