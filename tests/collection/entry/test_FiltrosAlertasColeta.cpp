/*
 * Tests the collection's insertion filters, the spoken alerts of a found animal and how the
 * speaker turns texts into words and sound files. Each filter case starts from default settings
 * and one base animal, applies its own changes to both, and compares the questions `FC::avaliar`
 * returns, in order, with the expected filter and text. The alert cases compare the list
 * `FalarAlertas` returns for given settings, management number, 90-day state and quota. The
 * speaker tests build temporary folders of empty files, since only file names matter, and count
 * the warnings the speaker emits.
 */
#include "collection/ColetaTeste.h"
#include "collection/entry/AlertasColeta.h"
#include "collection/entry/FiltrosColeta.h"
#include "collection/entry/Speaker.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace FC = FiltrosColeta;
using F = FC::Filtro;

namespace {

// A male of 20 months in the extract and the system, quota granted, released, no treatment, lot 5.
FC::Animal boi()
{
    // Each filter case gets a fresh copy, so one case's changes never reach the next; `trato` and
    // `ultimaColeta` keep their defaults unless a case sets them.
    FC::Animal x;
    x.nroSisbov = "105350012345674";
    x.origem = "SE";
    x.idade = 20;
    x.sexo = "Macho";
    x.hilton = "HILTON";
    x.noventena = "LIBERADA";
    x.idLote = 5;
    x.lote = "5 - Engorda";
    return x;
}

// `ajustes` and `animal` change default settings and the base animal; `perguntas` is empty when
// the animal must pass; `lista` is passed as `avaliar`'s third argument and stays false in every
// case here.
struct Caso {
    const char* nome;
    std::function<void(FC::Ajustes&)> ajustes;
    std::function<void(FC::Animal&)> animal;
    QList<QPair<F, QString>> perguntas;   // filter and question, in order
    bool lista = false;
};

} // namespace

TEST(FiltrosColeta, EachFilterAsksItsQuestionOnlyWhenOnAndFailed)
{
    // A generic lambda converts to both `std::function` types, so one no-op serves as either the
    // settings or the animal change.
    const auto nada = [](auto&) {};
    // Worked bounds: with 7 days and a last collection on 1 March, a collection on 8 March (7 days
    // later) asks, one on 9 March (8 days) does not; 0 days asks on the same day. Age 12 passes
    // class 0-12, 13 falls between 0-12 and 25-36 and asks, and the age filter with no classes
    // asks for any age. The lot filter with no chosen lot never asks, even for an animal with no
    // lot.
    const std::vector<Caso> casos{
        {"all off", nada, [](FC::Animal& x) { x.sexo = "Fêmea"; x.origem = "S"; }, {}},
        {"extract only, animal in the extract", [](FC::Ajustes& a) { a.origem = "Somente no Extrato"; }, nada, {}},
        {"extract only, system animal", [](FC::Ajustes& a) { a.origem = "Somente no Extrato"; },
         [](FC::Animal& x) { x.origem = "S"; },
         {{F::Origem, "Este animal não está no Extrato de Vivos! Deseja inserir mesmo assim?"}}},
        {"system only, animal also in an extract", [](FC::Ajustes& a) { a.origem = "Somente no Sistema"; }, nada,
         {{F::Origem, "Este animal não está somente no Sistema! Deseja inserir mesmo assim?"}}},
        {"age 12 inside 0-12", [](FC::Ajustes& a) { a.idades = true; a.faixas = {{0, 12}, {25, 36}}; },
         [](FC::Animal& x) { x.idade = 12; }, {}},
        {"age 13 between classes", [](FC::Ajustes& a) { a.idades = true; a.faixas = {{0, 12}, {25, 36}}; },
         [](FC::Animal& x) { x.idade = 13; },
         {{F::FaixasIdade, "Este animal 105350012345674 está fora das eras dos filtros marcados.\r\nDeseja Inserir mesmo assim?"}}},
        {"age filter without classes", [](FC::Ajustes& a) { a.idades = true; }, nada,
         {{F::FaixasIdade, "Este animal 105350012345674 está fora das eras dos filtros marcados.\r\nDeseja Inserir mesmo assim?"}}},
        {"males, female", [](FC::Ajustes& a) { a.sexo = true; a.sexoEscolhido = "Machos"; },
         [](FC::Animal& x) { x.sexo = "Fêmea"; }, {{F::Sexo, "Este é uma femea, deseja inserir mesmo assim? "}}},
        {"males, sex unknown", [](FC::Ajustes& a) { a.sexo = true; a.sexoEscolhido = "Machos"; },
         [](FC::Animal& x) { x.sexo = ""; }, {{F::Sexo, "Este é uma femea, deseja inserir mesmo assim? "}}},
        {"females, male", [](FC::Ajustes& a) { a.sexo = true; a.sexoEscolhido = "Fêmeas"; }, nada,
         {{F::Sexo, "Este é um macho, deseja inserir mesmo assim? "}}},
        {"7 days, collected 7 days ago",
         [](FC::Ajustes& a) { a.coletas = true; a.dias = 7; a.dataColeta = QDate(2024, 3, 8); },
         [](FC::Animal& x) { x.ultimaColeta = QDate(2024, 3, 1); },
         {{F::ColetasAnteriores, "Animal já foi coletado a 7 Dia(s)!\r\n\r\nDeseja inserir mesmo assim?"}}},
        {"7 days, collected 8 days ago",
         [](FC::Ajustes& a) { a.coletas = true; a.dias = 7; a.dataColeta = QDate(2024, 3, 9); },
         [](FC::Animal& x) { x.ultimaColeta = QDate(2024, 3, 1); }, {}},
        {"0 days, collected the same day",
         [](FC::Ajustes& a) { a.coletas = true; a.dias = 0; a.dataColeta = QDate(2024, 3, 8); },
         [](FC::Animal& x) { x.ultimaColeta = QDate(2024, 3, 8); },
         {{F::ColetasAnteriores, "Animal já foi coletado a 0 Dia(s)!\r\n\r\nDeseja inserir mesmo assim?"}}},
        {"Hilton only, no quota", [](FC::Ajustes& a) { a.hilton = true; a.hiltonEscolhido = "Somente Hilton"; },
         [](FC::Animal& x) { x.hilton = "NÃO"; },
         {{F::Hilton, "Animais não possui Cota HILTON, deseja inserir mesmo assim?"}}},
        {"without Hilton only, quota", [](FC::Ajustes& a) { a.hilton = true; a.hiltonEscolhido = "Somente Sem Hilton"; },
         nada, {{F::Hilton, "Animal possui a Cota HILTON, deseja inserir mesmo assim?"}}},
        {"released only, blocked", [](FC::Ajustes& a) { a.noventena = true; a.noventenaEscolhida = "Somente Liberados"; },
         [](FC::Animal& x) { x.noventena = "BLOQUEADA"; },
         {{F::Noventena, "Atenção Animal com Noventena BLOQUEADA!\rDeseja inserir mesmo assim?"}}},
        {"finished only, no treatment", [](FC::Ajustes& a) { a.trato = true; a.tratoEscolhido = "Somente Finalizados"; },
         nada, {}},
        {"finished only, active", [](FC::Ajustes& a) { a.trato = true; a.tratoEscolhido = "Somente Finalizados"; },
         [](FC::Animal& x) { x.trato = "ATIVO"; },
         {{F::TratoSanitario, "Atenção Animal com Trato Sanitário: ATIVO!\rDeseja inserir mesmo assim?"}}},
        {"active only, no treatment", [](FC::Ajustes& a) { a.trato = true; a.tratoEscolhido = "Somente Ativos"; }, nada,
         {{F::TratoSanitario, "Atenção Animal com Trato Sanitário: !\rDeseja inserir mesmo assim?"}}},
        {"lot filter without a chosen lot", [](FC::Ajustes& a) { a.lote = true; }, [](FC::Animal& x) { x.idLote = {}; }, {}},
        {"chosen lot", [](FC::Ajustes& a) { a.lote = true; a.loteAceito = "5"; }, nada, {}},
        {"animal without lot", [](FC::Ajustes& a) { a.lote = true; a.loteAceito = "5"; },
         [](FC::Animal& x) { x.idLote = {}; },
         {{F::Lote, "Atenção! O Animal não está vinculado à nenhum Lote!\r\n\r\nInserir mesmo assim?"}}},
        {"animal in another lot", [](FC::Ajustes& a) { a.lote = true; a.loteAceito = "7"; }, nada,
         {{F::Lote, "Atenção! O Animal está vinculado à um Lote!\r\n\r\nLote: 5-5 - Engorda\r\n\r\nInserir mesmo assim?"}}},
        {"two failures, in the insertion's order",
         [](FC::Ajustes& a) {
             // Sex is set before origin here, yet the expected questions put origin first: the
             // order is `avaliar`'s, not the order of the settings.
             a.sexo = true;
             a.sexoEscolhido = "Fêmeas";
             a.origem = "Somente no Sistema";
         },
         nada,
         {{F::Origem, "Este animal não está somente no Sistema! Deseja inserir mesmo assim?"},
          {F::Sexo, "Este é um macho, deseja inserir mesmo assim? "}}},
    };
    // A fresh `Ajustes` each round, so filters switched on by an earlier case stay off.
    for (const Caso& k : casos) {
        FC::Ajustes a;
        k.ajustes(a);
        FC::Animal x = boi();
        k.animal(x);
        QList<QPair<F, QString>> vistas;
        for (const FC::Pergunta& p : FC::avaliar(a, x, k.lista)) {
            vistas.append({p.filtro, p.texto});
            // With `lista` false every question must really be asked, so `semPergunta` is false
            // for each.
            EXPECT_FALSE(p.semPergunta) << k.nome;
        }
        EXPECT_EQ(vistas, k.perguntas) << k.nome;
    }
}

// With `lista` true, as during a list import, the failed origin is marked `semPergunta` while the
// failed sex still asks.
TEST(FiltrosColeta, DuringAListImportOnlyTheOriginFailsWithoutAsking)
{
    FC::Ajustes a;
    a.origem = "Somente no Extrato";
    a.sexo = true;
    a.sexoEscolhido = "Fêmeas";
    FC::Animal x = boi();
    x.origem = "S";
    // The animal fails both origin (system animal, extract only) and sex (male, females only);
    // index 0 is origin and 1 is sex, in the same order as the previous test.
    const QList<FC::Pergunta> l = FC::avaliar(a, x, true);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].semPergunta);
    EXPECT_FALSE(l[1].semPergunta);
    // The text for an origin failed without a question is a statement built from the chosen
    // origin, not a question.
    EXPECT_EQ(FC::textoOrigem(a.origem),
              QString("Animal deve estar lançado Somente no Extrato para poder ser inserido na coleta."));
}

TEST(AlertasColeta, TheWordsSpokenForTheAnimalFound)
{
    struct Caso {
        const char* nome;
        std::function<void(AlertasColeta::Ajustes&)> ajustes;
        QString manejo, noventena, hilton;
        QStringList falado;
    };
    // A box left unticked gives no word even when its state matches; "Hilton" only stays silent
    // for an animal without quota, while "Ambos" says "SemHilton". The management number's case
    // expects its digits joined by "|", then "Digito" and a further digit, all as one text.
    const std::vector<Caso> casos{
        {"beep", [](auto& a) { a.aoEncontrar = "Beep de OK"; }, "012345", "LIBERADA", "HILTON", {"OK"}},
        {"management number digit by digit", [](auto& a) { a.aoEncontrar = "Falar o Manejo+X"; }, "000123", "", "",
         {"0|0|0|1|2|3|Digito|4|"}},
        {"90-day alerts by their boxes",
         [](auto& a) {
             a.alertasSonoros = true;
             a.novBloqueada = true;
         },
         "1", "BLOQUEADA", "", {"NoventenaBloqueada"}},
        {"90-day alert whose box is unticked", [](auto& a) { a.alertasSonoros = true; a.novLiberada = false; }, "1",
         "LIBERADA", "", {}},
        {"impossible", [](auto& a) { a.alertasSonoros = true; a.novImpossivel = true; }, "1", "IMPOSSÍVEL", "",
         {"NoventenaImpossivel"}},
        {"quota, both", [](auto& a) { a.alertaHilton = true; a.hiltonEscolhido = "Ambos"; }, "1", "", "NÃO", {"SemHilton"}},
        {"quota, Hilton only, animal without", [](auto& a) { a.alertaHilton = true; a.hiltonEscolhido = "Hilton"; }, "1",
         "", "NÃO", {}},
        {"quota box unticked", [](auto& a) { a.hiltonEscolhido = "Ambos"; }, "1", "", "HILTON", {}},
        {"all in order",
         [](auto& a) {
             a.aoEncontrar = "Beep de OK";
             a.alertasSonoros = true;
             a.novLiberada = true;
             a.alertaHilton = true;
             a.hiltonEscolhido = "Hilton";
         },
         "1", "LIBERADA", "HILTON", {"OK", "NoventenaLiberada", "CotaHilton"}},
    };
    for (const Caso& k : casos) {
        AlertasColeta::Ajustes a;
        k.ajustes(a);
        // The same SISBOV number serves every case; only settings, management number, 90-day state
        // and quota vary.
        EXPECT_EQ(AlertasColeta::FalarAlertas(a, k.manejo, "105350000012344", k.noventena, k.hilton), k.falado) << k.nome;
    }
}

TEST(Speaker, TextsSplitIntoWordsWithoutAccentsOrCase)
{
    // Splitting is on "|", spaces, commas and semicolons, empty pieces are dropped, and words are
    // lowercased without accents: "  0|1|Digito|7| " gives four words.
    EXPECT_EQ(Speaker::palavras("  0|1|Digito|7| "), (QStringList{"0", "1", "digito", "7"}));
    EXPECT_EQ(Speaker::palavras("Não, Impossível;OK  x"), (QStringList{"nao", "impossivel", "ok", "x"}));
    EXPECT_TRUE(Speaker::palavras(" | ,; ").isEmpty());
}

TEST(Speaker, FilesMatchWithoutCaseAndAGapIsToldOnce)
{
    QTemporaryDir pasta;
    // Empty files are enough: lookup goes by name, and "leiame.txt" shows that a file that is not
    // a WAV is never returned.
    for (const char* nome : {"ok.wav", "CargaCompleta.WAV", "leiame.txt"}) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SpeakerArquivos s(pasta.path());
    QStringList avisos;
    QObject::connect(&s, &SpeakerArquivos::aviso, [&](const QString& t) { avisos << t; });
    EXPECT_EQ(s.arquivo("OK"), pasta.filePath("ok.wav"));
    // Case is ignored both in the asked word and in the file's name and extension.
    EXPECT_EQ(s.arquivo("cargacompleta"), pasta.filePath("CargaCompleta.WAV"));
    EXPECT_EQ(s.arquivo("leiame"), QString());
    // Neither "SemHilton" nor "NoventenaBloqueada" has a file, yet only one warning follows, and
    // it names "semhilton.wav".
    s.falar("SemHilton");
    s.falar("NoventenaBloqueada");
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains("semhilton.wav")) << avisos.first().toStdString();

    QTemporaryDir vazia;
    SpeakerArquivos sem(vazia.path());
    QStringList avisosSem;
    QObject::connect(&sem, &SpeakerArquivos::aviso, [&](const QString& t) { avisosSem << t; });
    // Three attempts with no WAV in the folder at all still give a single warning.
    for (int i = 0; i < 3; ++i)
        sem.falar("OK");
    ASSERT_EQ(avisosSem.size(), 1);
    EXPECT_TRUE(avisosSem.first().startsWith("Nenhum arquivo *.wav encontrado na pasta: "));
    // After the failed attempts nothing is left waiting to be spoken.
    EXPECT_EQ(sem.pendentes(), 0);
}
