/*
 * Tests the protocol login dialog and the ProtocoloDigitalTela send and unlink flows. The login
 * tests type into edt_CPF one key at a time, recording when the box is rewritten in CPF or CNPJ
 * punctuation and when the focus moves to the password box. The TelaProtocolo tests run against a
 * certifier test database. Each send or removal opens a certifier choice and then the login
 * dialog, which a FormScript chain answers with escolher followed by logar. PromptScript checks
 * the messages, and the result is read back from mortes.id_prot.
 */
#include "CertificadoraTeste.h"
#include "ProgramFixture.h"
#include "core/TDM_Certificadora.h"
#include "registers/protocol/EscolhaCertificadora.h"
#include "registers/protocol/ProtocoloDigitalTela.h"
#include "registers/protocol/Tfrm_Prot_Login.h"
#include "widgets/FormRegistry.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Types into the login box one character at a time, noting after which characters the box was
// rewritten or the focus moved on.
struct Digitacao {
    QStringList textos;     // the box's text after each character
    int focoSaiuEm = 0;     // the character (from 1) after which the password box had the focus; 0 never
};

// Stops after the first key that moves the focus to the password box, so the rest of the text is
// never typed there. For "11222333000181" that happens at the fourteenth character, so focoSaiuEm
// is 14.
Digitacao digitar(Tfrm_Prot_Login& d, const QString& texto)
{
    Digitacao r;
    for (int i = 0; i < texto.size(); ++i) {
        QTest::keyClicks(d.edt_CPF, texto.mid(i, 1));
        r.textos << d.edt_CPF->text();
        if (!r.focoSaiuEm && d.focusWidget() == d.edt_Senha)
            r.focoSaiuEm = i + 1;
        if (r.focoSaiuEm)
            break;
    }
    return r;
}

} // namespace

TEST(ProtLogin, TheLoginBoxWaitsForACompleteCpfOrCnpj)
{
    // A bare valid CPF keeps the focus and stays unpunctuated until Tab, which turns "11144477735"
    // into "111.444.777-35". An invalid CPF also keeps the focus, and stays as typed even after
    // Tab.
    struct Caso {
        const char* nome;
        QString digitado;
        int focoSaiuEm;           // 0: the box keeps the focus while typing
        QString textoAoDigitar;   // the box when typing stopped
        QString textoAoSair;      // after Tab
    } casos[] = {
        {"bare CPF: kept as typed until the box is left", "11144477735", 0, "11144477735", "111.444.777-35"},
        // Its first eleven digits form a valid CPF: the box must not take them for one.
        {"CNPJ starting with a valid CPF", "11222355000141", 14, "11.222.355/0001-41", "11.222.355/0001-41"},
        {"CNPJ", "11222333000181", 14, "11.222.333/0001-81", "11.222.333/0001-81"},
        {"CPF typed with its punctuation", "111.444.777-35", 14, "111.444.777-35", "111.444.777-35"},
        {"invalid CPF", "11144477736", 0, "11144477736", "11144477736"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tfrm_Prot_Login d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.edt_CPF->setFocus();
        const Digitacao r = digitar(d, c.digitado);
        EXPECT_EQ(r.focoSaiuEm, c.focoSaiuEm);
        EXPECT_EQ(d.edt_CPF->text().toStdString(), c.textoAoDigitar.toStdString());
        if (c.focoSaiuEm) {
            // When the focus jumps, the password box is either empty or fully selected, so the
            // next keys replace what is there.
            EXPECT_TRUE(d.edt_Senha->hasSelectedText() || d.edt_Senha->text().isEmpty());
        } else {
            // textos.value(10) is the text after the eleventh character. value() gives an empty
            // string when fewer were typed, which fails the check.
            EXPECT_EQ(r.textos.value(10).toStdString(), c.digitado.left(11).toStdString())
                << "eleven digits never rewrite the box";
            QTest::keyClick(d.edt_CPF, Qt::Key_Tab);
            EXPECT_EQ(d.focusWidget(), d.edt_Senha);
        }
        EXPECT_EQ(d.edt_CPF->text().toStdString(), c.textoAoSair.toStdString());
    }
}

TEST(ProtLogin, BothBoxesEmptyAsksForThemAndTheDialogStaysOpen)
{
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Por Favor, Digite o Login e Senha de Acesso!"));
    Tfrm_Prot_Login d;
    d.show();
    // Return in the empty password box with an empty login asks for both, as an Information
    // message.
    QTest::keyClick(d.edt_Senha, Qt::Key_Return);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("Informação"));
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Information);
    EXPECT_TRUE(d.isVisible());
    // A result of 0 is QDialog::Rejected, meaning the empty login did not accept the dialog.
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(d.edt_Senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.edt_Senha->maxLength(), 20);
    EXPECT_TRUE(d.lbl_EsqueciSenha->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{d.edt_CPF, d.edt_Senha, d.btn_Entrar, d.btn_Sair})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    // Other areas open it by name.
    registrarTodosFormularios();
    // After registration the dialog can be created from its class name alone, and the cast
    // confirms the right type was built.
    std::unique_ptr<QDialog> pelaLista(FormRegistry::create("Tfrm_Prot_Login"));
    EXPECT_NE(qobject_cast<Tfrm_Prot_Login*>(pelaLista.get()), nullptr);
}

// ---- the flows of the search screens, against the test server ----------------------------------------

class TelaProtocolo : public ::testing::Test {
protected:
    // Held by unique_ptr so that SetUp builds them only after TELVA_EXIGE_MYSQL, and TearDown
    // destroys them in a fixed order: certifier disconnected, test database, then program fixture.
    std::unique_ptr<ProgramFixture> p;
    std::unique_ptr<BancoCertificadoraTeste> banco;
    QWidget tela;
    QPushButton* btnEnviar = nullptr;

    void SetUp() override
    {
        TELVA_EXIGE_MYSQL();
        p = std::make_unique<ProgramFixture>();
        banco = std::make_unique<BancoCertificadoraTeste>("moruvela");
        banco->configurar("Moruvela");
        banco->adicionarLogin("529.982.247-25", "senha", "MARIA");
        // The button is a child of `tela` and is deleted with it.
        btnEnviar = new QPushButton("Enviar para o Protocolo", &tela);
        FbConnection& c = p->conn();
        // One death record, id 1, links farm 10 and owner 1. It starts with no protocol, so
        // idProt() reads 0.
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, id_sisbov) values (10, 'BOA VISTA', 1234)");
        c.execute("insert into mortes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2024-05-12')");
    }
    void TearDown() override
    {
        if (DM_Certificadora)
            DM_Certificadora->desconectar();
        banco.reset();
        p.reset();
    }
    int idProt() { return p->conn().scalar("select id_prot from mortes where id = 1").toInt(); }

    // Picks the certifier in its choice, as a user does.
    static FormScript::Action escolher(const QString& nome)
    {
        return [nome](QDialog* d) {
            auto* e = qobject_cast<EscolhaCertificadora*>(d);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Escolha a Certificadora para Protocolar"));
            // findText locates the certifier by its displayed name. A name missing from the list
            // gives index -1, leaving no selection.
            e->boxCertificadora->setCurrentIndex(e->boxCertificadora->findText(nome));
            QTest::mouseClick(e->btnOk, Qt::LeftButton);
        };
    }
    // Types the login and the password and presses Enter; `durante` runs while the dialog is open.
    static FormScript::Action logar(const QString& cpf, const QString& senha, std::function<void()> durante = {})
    {
        // `durante` runs before anything is typed, while the login dialog is open, so it sees the
        // state of the screen during a send.
        return [cpf, senha, durante](QDialog* d) {
            auto* l = qobject_cast<Tfrm_Prot_Login*>(d);
            ASSERT_NE(l, nullptr);
            if (durante)
                durante();
            QTest::keyClicks(l->edt_CPF, cpf);
            QTest::keyClicks(l->edt_Senha, senha);
            QTest::keyClick(l->edt_Senha, Qt::Key_Return);
            if (l->isVisible())
                l->reject();   // refused: the user leaves with "Sair"
        };
    }
};

TEST_F(TelaProtocolo, SendChoosesLogsInSendsAndTellsTheCode)
{
    PromptScript prompts;
    FormScript forms;
    QStringList ordem;
    int reentrada = -1;
    // The chain answers two dialogs in order: the certifier choice, then the login with a bare
    // CPF.
    forms.then(escolher("Moruvela")).then(logar("52998224725", "senha", [&] {
        EXPECT_FALSE(btnEnviar->isEnabled()) << "the send button is off while a send runs";
        EXPECT_TRUE(ProtocoloDigitalTela::enviando());
        // A second click meanwhile does nothing at all.
        reentrada = ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}, {btnEnviar});
    }));
    prompts.answer(Prompt::Ok, QStringLiteral("Morte de Animais Protocolada com Sucesso!"));
    const int codigo = ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}, {btnEnviar},
                                                   [&](int c) { ordem << QString("atualizar %1").arg(c); });
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(reentrada, 0);
    EXPECT_EQ(idProt(), codigo);
    EXPECT_EQ(ordem, QStringList{QString("atualizar %1").arg(codigo)}) << "the search runs again before the message";
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.endsWith(QString::number(codigo)));
    EXPECT_EQ(prompts.shown()[0].title, "Telva");
    EXPECT_TRUE(btnEnviar->isEnabled());
    EXPECT_FALSE(ProtocoloDigitalTela::enviando());
    // The certifier's login holds the CPF in its punctuated spelling, although it was typed bare.
    EXPECT_EQ(DM_Certificadora->login()->CGC_PRODUTOR, "529.982.247-25") << "the bare CPF was punctuated";
    EXPECT_EQ(forms.pending(), 0);

    // Sent, the button does nothing more: no certifier choice, no message.
    EXPECT_EQ(ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}, {btnEnviar}), 0);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(TelaProtocolo, ARefusedLoginOrACancelledChoiceSendsNothing)
{
    PromptScript prompts;
    FormScript forms;
    // Rejecting the first dialog cancels at the certifier choice, so enviar returns 0 and nothing
    // is sent.
    forms.reject();
    EXPECT_EQ(ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}, {btnEnviar}), 0);
    // The password "SENHA" differs in case from the registered "senha", so the login is refused
    // with a message and nothing is written at the certifier or in mortes.
    forms.then(escolher("Moruvela")).then(logar("529.982.247-25", "SENHA"));
    prompts.answer(Prompt::Ok, QStringLiteral("Não encontrei um login com as informações repassadas!"));
    EXPECT_EQ(ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}, {btnEnviar}), 0);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(banco->linhasGravadas(), 0);
    EXPECT_EQ(idProt(), 0);
    EXPECT_TRUE(btnEnviar->isEnabled());
}

TEST_F(TelaProtocolo, AnUnconfiguredCertifierIsExplained)
{
    PromptScript prompts;
    FormScript forms;
    forms.then(escolher("Ravel"));
    // A certifier with no configuration gives one error message that contains its section name,
    // and no login is asked.
    prompts.answer(Prompt::Ok, QStringLiteral("[Certificadora_Ravel]"));
    EXPECT_EQ(ProtocoloDigitalTela::enviar(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}), 0);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
}

TEST_F(TelaProtocolo, RemovingALinkAsksChecksAndTells)
{
    // Three rounds run. First the protocol still exists at the certifier, so removal is refused.
    // Then the question is answered No. Finally, after the certifier's row is deleted, the link is
    // removed and the callback runs.
    p->conn().execute("update mortes set id_prot = 41 where id = 1");
    banco->executar("insert into prot_digital_listagem (ID_Prot, CGC_Produtor) values (41, '529.982.247-25')");
    PromptScript prompts;
    FormScript forms;
    bool atualizou = false;

    prompts.answer(Prompt::Yes, QStringLiteral("Quer Remover Este Protocolo?"))
        .answer(Prompt::Ok, QStringLiteral("Este Protocolo ainda existe na certificadora!"));
    forms.then(escolher("Moruvela")).then(logar("529.982.247-25", "senha"));
    EXPECT_FALSE(ProtocoloDigitalTela::removerVinculo(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1},
                                                      [&] { atualizou = true; }));
    EXPECT_EQ(idProt(), 41);
    EXPECT_FALSE(atualizou);

    banco->executar("delete from prot_digital_listagem");
    prompts.answer(Prompt::No, QStringLiteral("Quer Remover Este Protocolo?"));
    EXPECT_FALSE(ProtocoloDigitalTela::removerVinculo(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}));
    EXPECT_EQ(idProt(), 41);

    prompts.answer(Prompt::Yes, QStringLiteral("Quer Remover Este Protocolo?"))
        .answer(Prompt::Ok, QStringLiteral("Protocolo Removido!"));
    forms.then(escolher("Moruvela")).then(logar("529.982.247-25", "senha"));
    EXPECT_TRUE(ProtocoloDigitalTela::removerVinculo(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1},
                                                     [&] { atualizou = true; }));
    // id_prot returns to 0 and the callback runs only on a successful removal. The final message
    // is Plain rather than Error.
    EXPECT_EQ(idProt(), 0);
    EXPECT_TRUE(atualizou);
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Plain);
    prompts.expectAllUsed();
    EXPECT_EQ(forms.pending(), 0);

    // Unlinked: the removal button has nothing more to do.
    EXPECT_FALSE(ProtocoloDigitalTela::removerVinculo(&tela, {ProtocoloDigital::TipoOperacao::Morte, 1}));
}
