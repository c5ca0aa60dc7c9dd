#pragma once
// The collection window with a scale or a reader on a pseudo-terminal pair: setting the devices up through
// "Dispositivos" as the operator does, and comparing what the window shows with what the database holds.
#include "collection/ColetaEntradaTeste.h"
#include "collection/ParPty.h"
#include "collection/devices/DialogoPorta.h"
#include "collection/devices/DispositivosColeta.h"
#include "collection/devices/FilaLeituras.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/module/StatusColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <gtest/gtest.h>

namespace coleta {
inline const QString kChipA = "982000000000001";
inline const QString kChipB = "982000000000002";

// The port setup dialog answered with this port.
inline FormScript::Action naPorta(const QString& porta)
{
    return [porta](QDialog* d) {
        auto* dlg = qobject_cast<DialogoPorta*>(d);
        ASSERT_TRUE(dlg);
        dlg->cmbPorta->setCurrentText(porta);
        clicar(dlg->btnOK);
    };
}

// The moment the port's thread last read bytes, once the line's clock has passed it: bytes sent from now on are
// stamped later, so lidoPelaLinha can tell they were read.
inline qint64 aposUltimaChegada(const SerialLink& l)
{
    const qint64 antes = l.ultimaChegada();
    while (SerialLink::agoraMs() <= antes)
        QThread::msleep(1);
    return antes;
}

// Waits, handing the window nothing, until the port's thread has read bytes sent after `antes`
// (aposUltimaChegada): they are stamped with the moment they arrived, and wait for the window with that moment.
inline bool lidoPelaLinha(const SerialLink& l, qint64 antes)
{
    QDeadlineTimer prazo(60000);
    while (l.ultimaChegada() <= antes) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// The model questions in the order they are asked, by the model each one sets.
inline const QStringList kModelos = {"BECKHAUSER", "TRUTEST", "RUD500", "KM3", "MGR4000", "ACR 1500"};

// A collection of animals 1 to 3 holding animals 1 and 2, reopened in the window, with a scale or a reader on a
// pseudo-terminal pair.
class Dispositivos : public ::testing::Test {
protected:
    Fixture f;
    FbConnection& c = f.conn();
    std::unique_ptr<Tfrm_ColetaCompleta> janela;
    int id = 0;
    qint64 l1 = 0, l2 = 0;

    Tfrm_ColetaCompleta& abrir()
    {
        animais(c, 1, 3);
        id = novaColeta(c, QDate(2024, 3, 10));
        l1 = linha(c, id, 1);
        l2 = linha(c, id, 2);
        posicionarPesquisa(id);
        f.dm();
        janela = std::make_unique<Tfrm_ColetaCompleta>();
        janela->show();
        return *janela;
    }
    PaginaColeta* pagina() const { return janela->Page0Coleta; }
    QLabel* rotuloPeso() const { return pagina()->lbl_PesoLidoBalanca; }

    // "Dispositivos": a scale of this model on this port.
    void ligarBalanca(const QString& modelo, const QString& porta)
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Clique Sim para Ajustar uma Balança.");
        for (const QString& m : kModelos) {
            p.answer(m == modelo ? Prompt::Yes : Prompt::No, "O Modelo da Balança é");
            if (m == modelo)
                break;
        }
        FormScript forms;
        forms.then(naPorta(porta));
        clicar(pagina()->btnUSB);
        p.expectAllUsed("scale setup");
        // What the scale sends first after the opening may be the tail of a frame: a silence ends it.
        QTest::qWait(DispositivosColeta::kSilencioBalancaMs + 100);
    }
    // "Dispositivos": the reader on this port, staying in query mode.
    void ligarLeitor(const QString& porta, bool vincular = false)
    {
        PromptScript p;
        p.answer(Prompt::No, "Clique Não para Ajustar um Bastão.")
            .answer(vincular ? Prompt::Yes : Prompt::No, "Mudar para modo de Cadastramento do RFID?");
        FormScript forms;
        forms.then(naPorta(porta));
        clicar(pagina()->btnUSB);
        p.expectAllUsed("reader setup");
    }
    // The ACR 1500 scale and the reader (in query mode), each on a line of its own.
    void ligarBalancaELeitor(ParPty& balanca, ParPty& leitor)
    {
        ligarBalanca("ACR 1500", balanca.porta());
        ligarLeitor(leitor.porta());
    }
    void selecionar(qint64 idLinha)
    {
        ASSERT_TRUE(janela->modulo()->LocalizarLinha(idLinha));
        QApplication::processEvents();
    }
    int pesoDaLinha(qint64 idLinha)
    {
        return c.scalar("select peso from coleta_animais where id = :i", {{"i", idLinha}}).toInt();
    }
    int pesoNaGrade(qint64 idLinha)
    {
        const Dataset& g = *janela->modulo()->QryAnimaisColetaGrid;
        const int i = g.find("ID", {idLinha});
        return i < 0 ? -1 : g.valueAt(i, g.fieldByName("PESO").index()).toInt();
    }
    QList<qint64> numerosNaColeta() { return coleta::numerosNaColeta(c, id); }
    // The grid and the status panel show what the database holds: its rows with their weights, and the figures
    // read from it.
    void mostraOQueEstaGravado()
    {
        const Dataset& g = *janela->modulo()->QryAnimaisColetaGrid;
        QList<QList<qint64>> naGrade, gravadas;
        for (int i = 0; i < g.recordCount(); ++i)
            naGrade << QList<qint64>{g.valueAt(i, g.fieldByName("ID").index()).toLongLong(),
                                     g.valueAt(i, g.fieldByName("NRO_SISBOV").index()).toLongLong(),
                                     g.valueAt(i, g.fieldByName("PESO").index()).toLongLong()};
        std::sort(naGrade.begin(), naGrade.end());
        for (const QVariantList& r : c.rows("select id, nro_sisbov, peso from coleta_animais where id_coleta = :i "
                                            "order by id",
                                            {{"i", id}}))
            gravadas << QList<qint64>{r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong()};
        EXPECT_EQ(naGrade, gravadas);
        const Dataset& s = *janela->modulo()->QryStatusColeta;
        QVariantList mostrado;
        for (int i = 0; i < s.fieldCount(); ++i)
            mostrado << s.valueAt(0, i);
        EXPECT_EQ(mostrado, StatusColeta::valores(StatusColeta::ler(c, id)));
    }
    // "Antes de Inserir o Animal": "Dados do Animal" is shown and Enter confirms it.
    void mostrarDadosAntesDeInserir()
    {
        irParaPagina(*janela, 1);
        clicarCaixa(janela->Page1Configuracoes->rgPreInsercao->caixa());
        escolher(janela->Page1Configuracoes->rgPreInsercao, "Mostra Dados na Tela: Marca Inserir");
        irParaPagina(*janela, 0);
    }
    // Readings that came and wait for the insertion under way.
    bool esperam(int n)
    {
        return waitUntil([&] { return janela->fila->pendentes() == n; });
    }
    void chipDe(const QString& chip, int n)
    {
        c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values (:r, :n, 'S')", {{"r", chip}, {"n", numero(n)}});
    }
    qint64 linhaDe(int n)
    {
        return c.scalar("select id from coleta_animais where id_coleta = :c and nro_sisbov = :n", {{"c", id}, {"n", numero(n)}})
            .toLongLong();
    }
    int pesoDe(int n) { return pesoDaLinha(linhaDe(n)); }
    // The status line shows this (among what it shows).
    bool avisou(const QString& parte) const
    {
        return !janela->lblAvisos->isHidden() && janela->lblAvisos->text().contains(parte);
    }
    // Manual weighing switched on through its button.
    void pesoManual()
    {
        PromptScript p;
        p.answer(Prompt::Yes, "Liberar Lançamento do Peso Manual?");
        clicar(pagina()->btnBalanca);
        p.expectAllUsed("manual weight");
    }
    QMap<QString, qint64> chipsAtivos()
    {
        QMap<QString, qint64> m;
        for (const auto& r : c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S'"))
            m.insert(r.at(0).toString(), r.at(1).toLongLong());
        return m;
    }
};


} // namespace coleta
