/*
 * Tests the release-date lookup in two layers. The first tests call the plain functions directly:
 * aplicarResposta and aplicarFalha for one registry reply, liberacaoPadrao, aplicarPadrao and
 * aConsultar for the default date and for which animals still need a call, and
 * CredenciaisCertificadoras with credencialDe for the certifier logins read from the settings
 * file. The later tests drive a Consulta against the fake registry through the rodar helper. It
 * sets the parallel calls, the attempts and the stop after failures in a row, then waits for the
 * single terminada signal. lote and esperaLote describe the same thirty-animal batch, keyed by the
 * last digit of each number.
 */
#include "ExtratoTeste.h"
#include "FakeRegistry.h"
#include "Seams.h"
#include "core/WsSISBOV.h"
#include "extracts/LiberacaoOnline.h"
#include "platform/ProgramFolder.h"

#include <QSettings>
#include <gtest/gtest.h>

// Lets gtest show QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Dates appear as dd/MM/yyyy in failure messages, so a wrong release date is readable.
static void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString("dd/MM/yyyy").toStdString(); }

using namespace LiberacaoOnline;
using WebAccess::Falha;

namespace {

// Builds a reply as the registry sends it: a status and three raw strings, which aplicarResposta
// must validate itself.
RetornoConsultarDadosAnimal resposta(int status, const QString& ident, const QString& liber, const QString& numero)
{
    RetornoConsultarDadosAnimal r;
    r.status = status;
    r.dataIdentificacao = ident;
    r.dataLiberacaoAbate = liber;
    r.numeroDefinitivo = numero;
    return r;
}

// An animal with earlier values in every field, so each case shows which fields a reply replaces
// and which it keeps. The inclusion date 2020-04-03 gives the default release date 2020-07-02.
Animal antes()
{
    Animal a;
    a.nroSisbov = ExtratoTeste::numero(1);
    a.inclusao = QDate(2020, 4, 3);
    a.identificacao = QDate(2020, 1, 1);
    a.liberacao = QDate(2020, 2, 2);
    a.numero = "ANTIGO";
    return a;
}

} // namespace

// One rule for a reply, whichever pass asked: what each reply leaves in the animal.
TEST(RespostaLiberacao, WhatEachReplyLeaves)
{
    // These equal the dates in antes(); the cases that keep the old values compare against them.
    const QDate velhaId(2020, 1, 1), velhaLib(2020, 2, 2);
    const struct Caso {
        const char* oque;
        RetornoConsultarDadosAnimal r;
        QDate identificacao, liberacao;
        QString online, numero;
    } casos[] = {
        {"everything given", resposta(1, "2019-03-14", "2019-07-12", "BR123"), QDate(2019, 3, 14), QDate(2019, 7, 12), "SIM", "BR123"},
        {"no release date yet", resposta(1, "2019-03-14", "", "BR123"), QDate(2019, 3, 14), kSemLiberacao, "SIM", "BR123"},
        {"no identification date", resposta(1, "", "2019-07-12", "BR123"), velhaId, QDate(2019, 7, 12), "SIM", "BR123"},
        {"number \"null\" keeps the old one", resposta(1, "2019-03-14", "2019-07-12", "null"), QDate(2019, 3, 14), QDate(2019, 7, 12), "SIM", "ANTIGO"},
        {"an empty number empties it", resposta(1, "2019-03-14", "2019-07-12", ""), QDate(2019, 3, 14), QDate(2019, 7, 12), "SIM", ""},
        {"status other than 1", resposta(0, "2019-03-14", "2019-07-12", "BR123"), velhaId, velhaLib, "ERRO", "ANTIGO"},
        {"a day that does not exist", resposta(1, "2019-02-30", "2019-07-12", "BR123"), QDate(), QDate(), "ERRO", "ANTIGO"},
        {"another date layout", resposta(1, "2019-03-14", "12/07/2019", "BR123"), QDate(), QDate(), "ERRO", "ANTIGO"},
        {"a date without leading zeros", resposta(1, "2019-3-14", "2019-07-12", "BR123"), QDate(), QDate(), "ERRO", "ANTIGO"},
        {"a number longer than its field", resposta(1, "2019-03-14", "2019-07-12", QString(61, '9')), QDate(), QDate(), "ERRO", "ANTIGO"},
    };
    // Each case starts from a fresh antes(), so no case sees another's changes.
    for (const Caso& c : casos) {
        Animal a = antes();
        aplicarResposta(a, c.r);
        EXPECT_EQ(a.identificacao, c.identificacao) << c.oque;
        EXPECT_EQ(a.liberacao, c.liberacao) << c.oque;
        EXPECT_EQ(a.online, c.online) << c.oque;
        EXPECT_EQ(a.numero, c.numero) << c.oque;
        // No case may fall back to the current date, whatever the reply holds.
        EXPECT_NE(a.liberacao, QDate::currentDate()) << c.oque << ": never today's date";
    }
    // A failed call marks the animal "ERRO" but keeps its earlier release date. A malformed reply
    // instead leaves both dates invalid, as the last four cases show.
    Animal falhou = antes();
    aplicarFalha(falhou);
    EXPECT_EQ(falhou.online, "ERRO");
    EXPECT_EQ(falhou.liberacao, velhaLib);
}

TEST(RespostaLiberacao, DefaultReleaseIsInclusionPlusNinetyDays)
{
    // Ninety days from 2020-04-03: 27 days left in April, plus 31 in May and 30 in June, makes 88,
    // so the result lands on July 2.
    EXPECT_EQ(liberacaoPadrao(QDate(2020, 4, 3)), QDate(2020, 7, 2));
    // From 2019-12-15: 16 days to the end of December, plus 31 in January and 29 in the leap
    // February, makes 76, so the 90th day is March 14.
    EXPECT_EQ(liberacaoPadrao(QDate(2019, 12, 15)), QDate(2020, 3, 14)) << "across a leap February";
    EXPECT_FALSE(liberacaoPadrao(QDate()).isValid());
    Animal a = antes();
    aplicarPadrao(a);
    EXPECT_EQ(a.liberacao, QDate(2020, 7, 2));
    EXPECT_EQ(a.online, "NÃO") << "the default date is no answer of the registry";
    // A "NÃO" or "ERRO" state, in either case, means the animal is asked again; "SIM" and the
    // package mark "S" mean it is not.
    const struct {
        const char* online;
        bool pergunta;
    } estados[] = {{"NÃO", true}, {"Não", true}, {"ERRO", true}, {"erro", true}, {"SIM", false}, {"S", false}};
    for (const auto& e : estados) {
        a.online = e.online;
        EXPECT_EQ(aConsultar(a), e.pergunta) << e.online;
    }
}

// The certifiers' logins come from Varnel.ini; a row without a login or password counts as none.
TEST(CredenciaisLiberacao, ReadFromTheSettingsAndMatchedByName)
{
    // The settings are written to ProgramFolder::iniFile() while pasta is alive.
    TempProgramFolder pasta;
    {
        // Scoped so the QSettings object is destroyed, and its changes written, before
        // CredenciaisCertificadoras reads the file.
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.beginWriteArray("CredenciaisCertificadoras");
        const QStringList linhas[] = {{"Certificadora Brasil Ltda", "12345678000199", "segredo1"},
                                      {"SEM SENHA", "99999999000199", ""},
                                      {"OUTRA", "11111111000111", "abc12345"}};
        for (int i = 0; i < 3; ++i) {
            ini.setArrayIndex(i);
            ini.setValue("Nome", linhas[i][0]);
            ini.setValue("CNPJ", linhas[i][1]);
            ini.setValue("Senha", linhas[i][2]);
        }
        ini.endArray();
    }
    // All three rows come back, even the one with an empty password; credencialDe is what refuses
    // that one.
    const QList<Credencial> tabela = CredenciaisCertificadoras();
    ASSERT_EQ(tabela.size(), 3);
    // The lookup ignores letter case and surrounding spaces in the certifier's name.
    const auto brasil = credencialDe(tabela, " CERTIFICADORA BRASIL LTDA ");
    ASSERT_TRUE(brasil.has_value());
    EXPECT_EQ(brasil->cnpj, "12345678000199");
    EXPECT_EQ(brasil->senha, "segredo1");
    EXPECT_FALSE(credencialDe(tabela, "SEM SENHA").has_value());
    EXPECT_FALSE(credencialDe(tabela, "DESCONHECIDA").has_value());
    // An empty name matches no row.
    EXPECT_FALSE(credencialDe(tabela, "").has_value());
}

// ---------------------------------------------------------------- against the fake registry

namespace {

// Runs Consulta against a live fake registry over TLS, with no proxy.
class LiberacaoRegistro : public ::testing::Test {
protected:
    FakeRegistry reg;
    std::unique_ptr<WsSISBOV> ws;
    Credencial cred{"CERTIFICADORA BRASIL LTDA", "12345678000199", "segredo"};

    // Stops the test when the test TLS setup or the fake server failed, since every later call
    // would fail for that reason.
    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(reg.start());
        WebAccess::limparProxy();
        ws = std::make_unique<WsSISBOV>(reg.configuracao());
    }

    // What one run leaves: the animals read back from the Consulta, the failure given at the end,
    // and the indices reported by animalConcluido in completion order.
    struct Execucao {
        std::vector<Animal> animais;
        Falha falha;
        QList<int> concluidos;
    };
    // Each number gets three attempts (the second argument of setTentativas is passed through as
    // given). A run stops after falhasSeguidas failures in a row. The durante callback runs after
    // each finished animal, so a test can act in the middle of a run.
    Execucao rodar(std::vector<Animal> animais, int paralelas, int falhasSeguidas = 20,
                   const std::function<void(Consulta&)>& durante = {})
    {
        Consulta c(*ws, cred);
        c.setParalelas(paralelas);
        c.setTentativas(3, 5);
        c.setFalhasSeguidas(falhasSeguidas);
        Execucao e;
        // Set by terminada, which must fire exactly once; a second firing fails the test.
        bool fim = false;
        QObject::connect(&c, &Consulta::animalConcluido, &c, [&](int i) {
            e.concluidos << i;
            if (durante)
                durante(c);
        });
        QObject::connect(&c, &Consulta::terminada, &c, [&](const Falha& f) {
            EXPECT_FALSE(fim) << "ended twice";
            fim = true;
            e.falha = f;
        });
        // The animals are moved into the Consulta, and the results come from c.animais() after the
        // end.
        c.iniciar(std::move(animais));
        // waitUntil keeps the event loop running until terminada arrives.
        EXPECT_TRUE(waitUntil([&] { return fim; }));
        e.animais = c.animais();
        return e;
    }
};

// Thirty animals of which some are package rows or failed in an earlier run: the registry answers, refuses,
// fails once or keeps failing, each reply kept by the same rule.
std::vector<Animal> lote(FakeRegistry& reg)
{
    // The last digit of each number picks its case. 0 is a package row that is never asked, and 9
    // failed in an earlier run and is answered now. 3 is unknown to the registry and 5 always gets
    // HTTP 500. 7 has no release date and 8 has an impossible identification date. Every other
    // digit gets a complete reply.
    std::vector<Animal> v;
    for (int n = 1; n <= 30; ++n) {
        Animal a;
        a.nroSisbov = ExtratoTeste::numero(n);
        a.inclusao = QDate(2020, 4, 3);
        const QString num = QString::number(a.nroSisbov);
        if (n % 10 == 0)
            a.online = "S";      // from a package: never asked
        else if (n % 10 == 9) {
            a.online = "ERRO";   // failed in an earlier run: asked again, and answered now
            reg.animais.insert(num, FakeAnimal::completo(num));
        } else if (n % 10 == 3)
            reg.animais.insert(num, FakeAnimal::desconhecido(num));
        else if (n % 10 == 5)
            reg.respostasFixas.insert(num, FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Fora do ar"), "text/xml", 500));
        else {
            FakeAnimal f = FakeAnimal::completo(num);
            if (n % 10 == 7)
                f.campos["dataLiberacaoAbate"] = "";
            if (n % 10 == 8)
                f.campos["dataIdentificacao"] = "2019-02-31";
            reg.animais.insert(num, f);
        }
        v.push_back(a);
    }
    return v;
}

// The expected result for each digit case of lote, checked animal by animal with the case named in
// any failure.
void esperaLote(const std::vector<Animal>& v, const char* onde)
{
    ASSERT_EQ(v.size(), 30u);
    for (int n = 1; n <= 30; ++n) {
        const Animal& a = v[size_t(n - 1)];
        SCOPED_TRACE(QString("%1, animal %2").arg(onde).arg(n).toStdString());
        switch (n % 10) {
        // A package row is left untouched; no release date is filled in.
        case 0: EXPECT_EQ(a.online, "S"); EXPECT_FALSE(a.liberacao.isValid()); break;
        case 3: EXPECT_EQ(a.online, "ERRO"); break;
        case 5: EXPECT_EQ(a.online, "ERRO"); EXPECT_FALSE(a.liberacao.isValid()); break;
        case 7:
            EXPECT_EQ(a.online, "SIM");
            EXPECT_EQ(a.liberacao, kSemLiberacao);
            EXPECT_EQ(a.identificacao, QDate(2019, 3, 14));
            break;
        // One impossible date makes the whole reply rejected, so both dates stay invalid.
        case 8: EXPECT_EQ(a.online, "ERRO"); EXPECT_FALSE(a.identificacao.isValid()); EXPECT_FALSE(a.liberacao.isValid()); break;
        default:
            EXPECT_EQ(a.online, "SIM");
            EXPECT_EQ(a.identificacao, QDate(2019, 3, 14));
            EXPECT_EQ(a.liberacao, QDate(2019, 7, 12));
            EXPECT_EQ(a.numero, QString::number(a.nroSisbov));
        }
    }
}

} // namespace

// Ten calls in flight or one: the same animals are asked, the same values stored, and the failing numbers
// are tried three times each.
TEST_F(LiberacaoRegistro, SameResultWithOneOrTenCallsInFlight)
{
    // The delay on each reply makes concurrent calls overlap, so maxInFlight shows the real
    // parallelism.
    reg.latenciaMs = 20;
    const std::vector<Animal> entrada = lote(reg);
    // Both runs get copies of the same batch, so their results can be compared.
    const Execucao uma = rodar(entrada, 1);
    EXPECT_FALSE(uma.falha.houve()) << uma.falha.mensagem.toStdString();
    esperaLote(uma.animais, "one in flight");
    EXPECT_EQ(reg.server.maxInFlight(), 1);
    const int pedidosUma = reg.server.requestCount();

    const Execucao dez = rodar(entrada, 10);
    EXPECT_FALSE(dez.falha.houve()) << dez.falha.mensagem.toStdString();
    esperaLote(dez.animais, "ten in flight");
    EXPECT_LE(reg.server.maxInFlight(), 10);
    EXPECT_GE(reg.server.maxInFlight(), 5) << "the calls overlap";
    // The ten-call run must make exactly as many requests as the one-call run.
    EXPECT_EQ(reg.server.requestCount() - pedidosUma, pedidosUma) << "the same calls";
    // 27 animals asked: 24 once, the 3 failing ones three times each.
    EXPECT_EQ(pedidosUma, 24 + 3 * 3);
    // Every index except the three package rows, 27 in all. A number that is retried is still
    // reported only once.
    QList<int> esperados;
    for (int i = 0; i < 30; ++i)
        if ((i + 1) % 10 != 0)
            esperados << i;
    QList<int> concluidos = dez.concluidos;
    // Sorted, because with ten calls in flight animals finish in any order.
    std::sort(concluidos.begin(), concluidos.end());
    EXPECT_EQ(concluidos, esperados) << "each animal reported once";
}

// A registry that fails every call: the run stops after the number of failures in a row, and the animals it
// did not reach stay to be asked later.
TEST_F(LiberacaoRegistro, ServiceDownStopsAfterFailuresInARow)
{
    // Replaces the per-number answers, so every call gets HTTP 500.
    reg.server.handler = [](const FakeHttpRequest&) {
        return FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Indisponível"), "text/xml", 500);
    };
    std::vector<Animal> v;
    for (int n = 1; n <= 40; ++n) {
        Animal a;
        a.nroSisbov = ExtratoTeste::numero(n);
        v.push_back(a);
    }
    // With one call in flight and a limit of 5 failures in a row, five animals end "ERRO" and the
    // other 35 keep the "NÃO" state they started with.
    const Execucao e = rodar(v, 1, 5);
    ASSERT_TRUE(e.falha.houve());
    EXPECT_TRUE(e.falha.mensagem.contains("5 consultas seguidas")) << e.falha.mensagem.toStdString();
    EXPECT_EQ(std::count_if(e.animais.begin(), e.animais.end(), [](const Animal& a) { return a.online == "ERRO"; }), 5);
    EXPECT_EQ(std::count_if(e.animais.begin(), e.animais.end(), [](const Animal& a) { return a.online == "NÃO"; }), 35);
}

// Cancelling keeps what was answered; the rest stays "NÃO".
TEST_F(LiberacaoRegistro, CancelKeepsWhatWasAnswered)
{
    // Slow replies and two calls in flight. cancelar runs at the first finished animal, so only
    // the calls already started can finish: at most two answers and three requests.
    reg.latenciaMs = 50;
    std::vector<Animal> v;
    for (int n = 1; n <= 40; ++n) {
        Animal a;
        a.nroSisbov = ExtratoTeste::numero(n);
        reg.animais.insert(QString::number(a.nroSisbov), FakeAnimal::completo(QString::number(a.nroSisbov)));
        v.push_back(a);
    }
    const Execucao e = rodar(v, 2, 20, [](Consulta& c) { c.cancelar(); });
    EXPECT_EQ(int(e.falha.tipo), int(Falha::Tipo::Cancelada));
    const auto sim = std::count_if(e.animais.begin(), e.animais.end(), [](const Animal& a) { return a.online == "SIM"; });
    const auto nao = std::count_if(e.animais.begin(), e.animais.end(), [](const Animal& a) { return a.online == "NÃO"; });
    EXPECT_GE(sim, 1);
    EXPECT_LE(sim, 2);
    EXPECT_EQ(sim + nao, 40);
    EXPECT_LE(reg.server.requestCount(), 3);
}

// Nothing to ask (all package rows): the end still comes, from the event loop, without calls.
TEST_F(LiberacaoRegistro, NothingToAskEndsWithoutCalls)
{
    // A single package row: Consulta has nothing to ask, yet terminada must still arrive through
    // the event loop.
    Animal a;
    a.nroSisbov = ExtratoTeste::numero(1);
    a.online = "S";
    const Execucao e = rodar({a}, 10);
    EXPECT_FALSE(e.falha.houve());
    EXPECT_EQ(reg.server.requestCount(), 0);
    EXPECT_EQ(e.animais[0].online, "S");
}
