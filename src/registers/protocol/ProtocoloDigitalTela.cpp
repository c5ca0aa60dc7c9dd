/*
 * Runs the send and unlink flows of a search screen, from the user's first click to the last
 * message. Both flows first read the operation's local protocol code with codigoAtual. They then
 * log in through entrar: choose the certifier, connect, show the login dialog. Only after that do
 * they call the ProtocoloDigital routine and turn its result into a message and a return value.
 * Every DbError is caught and shown here, and the flow returns 0 or false. Sending also holds the
 * file-wide g_enviando flag and a Bloqueio for its whole run.
 */
#include "ProtocoloDigitalTela.h"
#include "EscolhaCertificadora.h"
#include "Tfrm_Prot_Login.h"
#include "core/TDM.h"
#include "core/TDM_Certificadora.h"
#include "data/DbError.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QPointer>
#include <QWidget>

namespace ProtocoloDigitalTela {

namespace {

const QString kTitulo = QStringLiteral("Telva");

// Set only by enviar and cleared by its Fim guard on every return, so a click that arrives while a
// modal dialog or the progress runs cannot start a second send.
bool g_enviando = false;

// Keeps the screen's grids and buttons off for as long as the flow runs, however it ends.
class Bloqueio {
public:
    // Each non-null widget's current enabled state is saved before it is disabled. The destructor
    // restores that state, so a button that was already off stays off afterwards.
    explicit Bloqueio(const QList<QWidget*>& widgets)
    {
        for (QWidget* w : widgets)
            if (w) {
                m_widgets << QPointer<QWidget>(w);
                m_estados << w->isEnabled();
                w->setEnabled(false);
            }
    }
    // QPointer turns null for a widget deleted during the flow, so that widget is skipped rather
    // than touched.
    ~Bloqueio()
    {
        for (int i = 0; i < m_widgets.size(); ++i)
            if (m_widgets[i])
                m_widgets[i]->setEnabled(m_estados[i]);
    }

private:
    // Parallel lists: m_estados[i] is the state m_widgets[i] had before the flow.
    QList<QPointer<QWidget>> m_widgets;
    QList<bool> m_estados;
};

// The operation's protocol code, or -1 (after showing why) when it cannot be read.
int codigoAtual(QWidget* tela, const ProtocoloDigital::Operacao& operacao)
{
    // Callers read 0 as unsent, a positive value as sent, and -1 as an error already shown. enviar
    // stops on anything but 0; removerVinculo stops on 0 or -1.
    try {
        return ProtocoloDigital::idProtLocal(*DM->Conexao, operacao);
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, tela);
        return -1;
    }
}

} // namespace

bool enviando() { return g_enviando; }

bool entrar(QWidget* tela)
{
    if (!DM_Certificadora)
        return false;
    EscolhaCertificadora escolha(tela);
    if (ModalForms::exec(&escolha) != QDialog::Accepted)
        return false;
    const QString nome = escolha.escolhida();
    // An empty optional means the chosen name has no certifier entry; nothing is connected.
    const std::optional<Certificadora> c = TDM_Certificadora::porNome(nome);
    if (!c) {
        Prompt::warning(kTitulo, QStringLiteral("A Certificadora ") + nome +
                                     QStringLiteral("\r\rAinda não Aderiu ao Protocolo Digital!"),
                        tela);
        return false;
    }
    try {
        DM_Certificadora->conectar(*c);
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, tela);
        return false;
    }
    Tfrm_Prot_Login login(tela);
    // The dialog finishes with done(1) only after the certifier accepted the login; Sair rejects.
    if (ModalForms::exec(&login) != 1)
        return false;
    return DM_Certificadora->login().has_value();
}

int enviar(QWidget* tela, const ProtocoloDigital::Operacao& operacao, const QList<QWidget*>& bloquear,
           const std::function<void(int idProt)>& atualizar)
{
    using ProtocoloDigital::ResultadoEnvio;
    if (g_enviando || !DM)
        return 0;
    g_enviando = true;
    // Fim is declared before bloqueio, so on exit the widgets are restored first and the flag is
    // cleared last, even when an exception leaves.
    struct Fim {
        ~Fim() { g_enviando = false; }
    } fim;
    Bloqueio bloqueio(bloquear);

    if (codigoAtual(tela, operacao) != 0)
        return 0;
    if (!entrar(tela))
        return 0;
    ResultadoEnvio r;
    try {
        // The progress lives inside the try, so it is closed before any error or result message
        // appears. The two lambdas capture it by reference and are used only within this call.
        ModalProgress progresso(tela, QStringLiteral("Protocolo Digital"),
                                QStringLiteral("Enviando para a certificadora..."));
        r = ProtocoloDigital::enviar(
            *DM->Conexao, *DM_Certificadora, operacao, [&](int maximo, int posicao) { progresso.step(maximo, posicao); },
            [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, tela);
        return 0;
    }
    switch (r.situacao) {
    case ResultadoEnvio::Situacao::Cancelado:
        Prompt::information(kTitulo, QStringLiteral("Envio cancelado: nada foi protocolado."), tela);
        return 0;
    case ResultadoEnvio::Situacao::JaEnviada:
        Prompt::information(kTitulo,
                            QStringLiteral("Esta operação já foi protocolada por outro envio.\r\rCódigo do "
                                           "Protocolo na Certificadora: ") +
                                QString::number(r.idProt),
                            tela);
        return 0;
    case ResultadoEnvio::Situacao::Protocolado:
        break;
    }
    // The screen refreshes with the new code before the success message, as the header promises.
    if (atualizar)
        atualizar(r.idProt);
    Prompt::information(kTitulo, r.mensagem, tela);
    return r.idProt;
}

bool removerVinculo(QWidget* tela, const ProtocoloDigital::Operacao& operacao, const std::function<void()>& atualizar)
{
    using ProtocoloDigital::ResultadoRemocao;
    if (!DM)
        return false;
    if (codigoAtual(tela, operacao) <= 0)
        return false;
    if (!Prompt::yesNo(kTitulo,
                       QStringLiteral("Quer Remover Este Protocolo?\r\rSe a Certificadora removeu do Protocolo "
                                      "Digital, você também pode desvincular, isso permitirá reajuste para reenvio."),
                       Prompt::Yes, tela))
        return false;
    // The login comes after the question, so a user who answers no never has to log in.
    if (!entrar(tela))
        return false;
    ResultadoRemocao r;
    try {
        r = ProtocoloDigital::removerVinculo(*DM->Conexao, *DM_Certificadora, operacao);
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, tela);
        return false;
    }
    switch (r) {
    case ResultadoRemocao::AindaExiste:
        Prompt::plain(kTitulo, QStringLiteral("Este Protocolo ainda existe na certificadora!"), tela);
        return false;
    case ResultadoRemocao::SemProtocolo:
        Prompt::plain(kTitulo, QStringLiteral("Esta operação não está mais vinculada a um protocolo."), tela);
        return false;
    case ResultadoRemocao::Removido:
        break;
    }
    if (atualizar)
        atualizar();
    Prompt::plain(kTitulo, QStringLiteral("Protocolo Removido!"), tela);
    return true;
}

} // namespace ProtocoloDigitalTela
