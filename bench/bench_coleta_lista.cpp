// Batch work of the collection on the benchmark farm (bench_coleta_dados.h): classifying a list of N numbers
// read from a text file (whole numbers and 5-digit partial numbers, a UTF-16 file) or a sheet of chips, importing
// such a list into a new collection through the window's "Importar", moving N animals between two collections, a
// package of a collection of N animals exported and imported again, and a package member of N animals read as
// rowset XML with the memory it takes. The routines changed last run next to their floors.
#include "MembroGrande.h"
#include "MemoriaPico.h"
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "bench_principal.h"
#include "collection/search/ImportacaoColeta.h"
#include "collection/search/ListaColeta.h"
#include "collection/search/PacoteColeta.h"
#include "collection/search/PaginaImportacao.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "collection/search/UnificacaoColetas.h"
#include "core/SpreadsheetTable.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/TextoLista.h"
#include "data/FbStatement.h"
#include "data/RowsetXml.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <expat.h>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

QStringList linhas(int n, bool parciais)
{
    QStringList l;
    // Spread over the farm so that the lookups do not all fall on neighbouring keys.
    for (int i = 0; i < n; ++i) {
        const QString nro = QString::number(BancoColeta::numero((i * 7919) % BancoColeta::kDaFazenda));
        l << (parciais ? nro.mid(9, 5) : nro);
    }
    return l;
}

void lerLista(benchmark::State& state, bool parciais)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, 0);
    const QStringList l = linhas(int(state.range(0)), parciais);
    for (auto _ : state) {
        ListaColeta::Lista lista;
        ListaColeta::lerTexto(c, id, l, lista);
        benchmark::DoNotOptimize(lista.entradas.size());
    }
}
void BM_LerLista_Numeros(benchmark::State& state) { lerLista(state, false); }
void BM_LerLista_Parciais(benchmark::State& state) { lerLista(state, true); }
BENCHMARK(BM_LerLista_Numeros)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerLista_Parciais)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A list of N numbers read and imported into a new collection by the window, as "Importar" does it.
void BM_ImportarLista(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const QStringList l = linhas(int(state.range(0)), false);
    // Whatever a filter asks is answered yes, as an operator importing a list would.
    Prompt::setHandler([](Prompt::Request&) { return Prompt::Yes; });
    for (auto _ : state) {
        state.PauseTiming();
        const int id = BancoColeta::novaColeta(c, 0);
        TDM_Coleta modulo;
        BancoColeta::posicionarPesquisa(id);
        Tfrm_ColetaCompleta janela;
        janela.show();
        QApplication::processEvents();
        state.ResumeTiming();
        ListaColeta::Lista lista;
        ListaColeta::lerTexto(c, id, l, lista);
        janela.importacao->mostrar(lista);
        janela.importacao->btnImportarClick();
        state.PauseTiming();
        const int linhasGravadas = c.scalar("select count(*) from COLETA_ANIMAIS where ID_COLETA = :ID", {{"ID", id}}).toInt();
        if (linhasGravadas != state.range(0))
            state.SkipWithError("every number of the list should have been inserted");
        janela.close();
        state.ResumeTiming();
    }
    Prompt::setHandler({});
}
BENCHMARK(BM_ImportarLista)->Arg(1250)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every animal of one collection into an empty one and back, each a save.
void BM_UnificarSalvar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int origem = BancoColeta::novaColeta(c, int(state.range(0)));
    const int destino = BancoColeta::novaColeta(c, 0);
    for (auto _ : state) {
        QList<UnificacaoColetas::Animal> o = UnificacaoColetas::animais(c, origem), d;
        QList<int> todos;
        for (int i = 0; i < o.size(); ++i)
            todos << i;
        UnificacaoColetas::mover(o, d, todos);
        UnificacaoColetas::salvar(c, origem, destino, o, d);
        state.PauseTiming();
        c.execute("update COLETA_ANIMAIS set ID_COLETA = :O where ID_COLETA = :D", {{"O", origem}, {"D", destino}});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnificarSalvar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PacoteExportarImportar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, int(state.range(0)));
    QTemporaryDir pasta;
    const QString zip = pasta.filePath("pacote.zip");
    for (auto _ : state) {
        PacoteColeta::exportar(c, id, zip);
        benchmark::DoNotOptimize(PacoteColeta::importar(c, zip).linhas);
    }
}
BENCHMARK(BM_PacoteExportarImportar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------------------------------------------------
// Each routine below at N and 4N, with its floor in the same run: the cheapest way to do the same work.

// A text list of N numbers saved as UTF-16, decoded and classified.
void BM_LerListaUtf16(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, 0);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = utf16.encode(linhas(int(state.range(0)), false).join("\r\n"));
    for (auto _ : state) {
        ListaColeta::Lista lista;
        ListaColeta::lerTexto(c, id, TextoLista::linhas(bytes, "lista.txt"), lista);
        benchmark::DoNotOptimize(lista.entradas.size());
    }
}
BENCHMARK(BM_LerListaUtf16)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Floor of the list: the one indexed read per number that classifying it needs, prepared once.
void BM_PisoLerLista(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const QStringList l = linhas(int(state.range(0)), false);
    FbStatement s(c, "select a.COD_PROPRIETARIO, a.COD_PROPRIEDADE, a.STATUS, a.UTILIZADO, a.MANEJO from ANIMAIS a "
                     "where a.NRO_SISBOV = :N");
    for (auto _ : state) {
        qint64 achados = 0;
        for (const QString& n : l) {
            s.setParam("N", n.toLongLong());
            achados += s.query([](QVariantList&) { return true; });
        }
        if (achados != l.size())
            state.SkipWithError("every number is on the farm");
    }
}
BENCHMARK(BM_PisoLerLista)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A "Chip | KG" sheet of N chips, read from memory and classified.
SpreadsheetTable planilhaDeChips(int n)
{
    SpreadsheetTable t;
    t.setValue(0, 0, "Chip");
    t.setValue(0, 1, "KG");
    for (int i = 0; i < n; ++i) {
        // Every fifth animal of the farm carries a chip.
        const int animal = 1 + 5 * ((i * 7919) % (BancoColeta::kDaFazenda / 5));
        t.setValue(i + 1, 0, QString("982%1").arg(animal, 12, 10, QChar('0')));
        t.setValue(i + 1, 1, 300 + i % 100);
    }
    return t;
}
void BM_LerPlanilhaChips(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, 0);
    const SpreadsheetTable t = planilhaDeChips(int(state.range(0)));
    for (auto _ : state) {
        ListaColeta::Lista lista;
        ListaColeta::Classificador k(c, id);
        k.planilha(t, lista);
        if (lista.entradas.size() != state.range(0) || lista.entradas.first().importado != ListaColeta::kPronto)
            state.SkipWithError("every chip is of an animal of the farm");
    }
}
BENCHMARK(BM_LerPlanilhaChips)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Floor of the sheet: the chip's link and the animal's row, each one indexed read, prepared once.
void BM_PisoPlanilhaChips(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const SpreadsheetTable t = planilhaDeChips(int(state.range(0)));
    FbStatement chip(c, "select r.NRO_SISBOV from RFID_SISBOV r where r.ATIVO = 'S' and r.RFID = :R");
    FbStatement animal(c, "select a.COD_PROPRIETARIO, a.COD_PROPRIEDADE, a.STATUS, a.UTILIZADO, a.MANEJO from ANIMAIS a "
                          "where a.NRO_SISBOV = :N");
    for (auto _ : state) {
        qint64 achados = 0;
        for (int i = 1; i < t.rowCount(); ++i) {
            QVariant nro;
            chip.setParam("R", t.text(i, 0));
            chip.query([&](QVariantList& r) {
                nro = r.at(0);
                return false;
            });
            animal.setParam("N", nro);
            achados += animal.query([](QVariantList&) { return true; });
        }
        if (achados != state.range(0))
            state.SkipWithError("every chip is of an animal of the farm");
    }
}
BENCHMARK(BM_PisoPlanilhaChips)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A package of N animals imported (read, checked and written in one transaction); exported once beforehand.
void BM_PacoteImportar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, int(state.range(0)));
    QTemporaryDir pasta;
    const QString zip = pasta.filePath("pacote.zip");
    PacoteColeta::exportar(c, id, zip);
    for (auto _ : state) {
        const PacoteColeta::Importacao r = PacoteColeta::importar(c, zip);
        if (r.atualizados != state.range(0) || r.linhas != state.range(0))
            state.SkipWithError("every animal of the package is here");
    }
}
BENCHMARK(BM_PacoteImportar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Floor of the package import: the same rows written by bare prepared statements in one transaction (each animal
// updated with the package's columns, the collection inserted, each of its rows inserted), from values already in
// memory: no archive, no XML, no lookups of farm, producer or copies.
const QStringList kColunasAnimal = QString("DATA_NASC, DATA_INCLUSAO, DATA_IDENTIFICACAO, DATA_LIBERACAO, DATA_OCORRENCIA, "
                                           "RACA, SEXO, STATUS, REGISTRO, ATUALIZOU, SOLICITACAO, UTILIZADO, "
                                           "ID_TIPO_ENTRADA, ORIGEM, PAGINA, PAGINA_LINHA, MANEJO, NRO_ANCA")
                                       .split(", ");
const QStringList kColunasLinha = QString("NRO_SISBOV, PESO, HILTON, NOVENTENA, IDADE, ERA_ANIMAL, REIDENTIFICADO, "
                                          "CADASTRADO, ALTERADO, RFID_SISBOV_ANTES_ATIVO, RFID_VINCULADO, RFID_LIDO, "
                                          "RFID_LIDO_NRO, DATA_HORA, N_CARGA, MANEJO")
                                      .split(", ");
void BM_PisoPacoteImportar(benchmark::State& state)
{
    FbConnection& c = programa().conn();
    const int id = BancoColeta::novaColeta(c, int(state.range(0)));
    const QList<QVariantList> animais =
        c.rows("select NRO_SISBOV, " + kColunasAnimal.join(", ") +
                   " from ANIMAIS where NRO_SISBOV in (select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID)",
               {{"ID", id}});
    const QList<QVariantList> linhasColeta =
        c.rows("select " + kColunasLinha.join(", ") + " from COLETA_ANIMAIS where ID_COLETA = :ID", {{"ID", id}});
    QStringList sets;
    for (const QString& k : kColunasAnimal)
        sets << k + " = :" + k;
    for (auto _ : state) {
        Transaction tx(c);
        FbStatement atualiza(c, "update ANIMAIS set COD_PROPRIEDADE = 10, COD_PROPRIETARIO = 1, " + sets.join(", ") +
                                    " where NRO_SISBOV = :NRO_SISBOV");
        for (const QVariantList& a : animais) {
            atualiza.setParam("NRO_SISBOV", a.at(0));
            for (int k = 0; k < kColunasAnimal.size(); ++k)
                atualiza.setParam(kColunasAnimal.at(k), a.at(k + 1));
            atualiza.execute();
        }
        const int nova = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (:D, 10, 1) "
                                  "returning ID_COLETA",
                                  {{"D", BancoColeta::kDataColeta}})
                             .toInt();
        FbStatement insere(c, "insert into COLETA_ANIMAIS (ID_COLETA, " + kColunasLinha.join(", ") + ") values (:ID_COLETA, :" +
                                  kColunasLinha.join(", :") + ")");
        for (const QVariantList& l : linhasColeta) {
            insere.setParam("ID_COLETA", nova);
            for (int k = 0; k < kColunasLinha.size(); ++k)
                insere.setParam(kColunasLinha.at(k), l.at(k));
            insere.execute();
        }
        tx.commit();
    }
}
BENCHMARK(BM_PisoPacoteImportar)->Arg(1250)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A package member of N animals read as rowset XML, with the memory it took above the member (counters: the
// member's megabytes, and the member and the peak together as a multiple of the member).
void BM_LerMembro(benchmark::State& state)
{
    const QByteArray xml = MembroGrande::animais(int(state.range(0)));
    qint64 pico = 0;
    for (auto _ : state) {
        pico = std::max(pico, MemoriaPico::acima([&] {
                            const RowsetXml::Rowset r = RowsetXml::parse(xml);
                            benchmark::DoNotOptimize(r.rows.size());
                        }));
    }
    state.counters["MB"] = double(xml.size()) / (1024 * 1024);
    state.counters["pico_x_membro"] = double(xml.size() + pico) / double(xml.size());
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_LerMembro)->Arg(50000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Floor of the member: expat alone over the same bytes, its handlers doing nothing.
void BM_PisoLerMembro(benchmark::State& state)
{
    const QByteArray xml = MembroGrande::animais(int(state.range(0)));
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreateNS(nullptr, '\x01');
        XML_SetElementHandler(p, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        // In slices of 1 MB, as the reader feeds it: one piece would be copied whole into expat's buffer.
        const qsizetype fatia = 1 << 20;
        for (qsizetype at = 0; at < xml.size(); at += fatia) {
            const qsizetype n = std::min(fatia, xml.size() - at);
            if (XML_Parse(p, xml.constData() + at, int(n), at + n >= xml.size()) != XML_STATUS_OK)
                state.SkipWithError("the member is well-formed");
        }
        XML_ParserFree(p);
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_PisoLerMembro)->Arg(50000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
