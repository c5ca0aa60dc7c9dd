#pragma once
// Shared helpers of the tag stock tests: numbers with their check digit, the two layouts of a numbering
// request drawn as PDF, the producers and farms the requests belong to, and the chooser answers.
#include "PdfFixture.h"
#include "SolicitacaoTeste.h"
#include "SisbovTeste.h"
#include "ProgramFixture.h"
#include "registers/PadraoConsulta.h"
#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable values in failure messages.
static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (v.isNull())
        *os << "null";
    else
        *os << v.typeName() << ":" << v.toString().toStdString();
}

namespace estoque {

constexpr qint64 kBase = 10500000001000;   // 14-digit base of the first number of the requests below

// The producers, farms and inscriptions the requests belong to.
// Farm 10 "BOA VISTA" (registry id 1234567) with producer 1 "JOSE DA SILVA" (123.456.789-09);
// farm 20 "SANTA RITA" (id 7654321) with producer 2 "MARIA SOUZA" (987.654.321-00).
inline void cadastrarVinculos(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE DA SILVA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '987.654.321-00', 'MARIA SOUZA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234567, '12345678')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
              "values (20, 'SANTA RITA', 'PROPRIEDADE', 7654321, '87654321')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.000.001-1')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (20, 2, '28.000.002-2')");
}

// Answers the producer x farm chooser with the given pair (or Esc when propriedade is 0).
inline void escolherVinculo(FormScript& forms, int propriedade, int proprietario)
{
    forms.then([=](QDialog* d) {
        auto* c = qobject_cast<PadraoConsulta*>(d);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
        if (propriedade == 0) {
            c->reject();
            return;
        }
        ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {propriedade, proprietario}))
            << propriedade << "/" << proprietario;
        c->btnSelecionarClick();
    });
}

// ---- summary layout ("Resumo Solicitação de Numeração"): one line per request range

inline QStringList cabecalhoResumo() { return cabecalhoResumoSolicitacao(); }

struct Faixa {
    int solicitacao = 12345;
    QString data = "05/03/2021";
    QString nirf = "12345678";
    QString id = "1234567";
    QString fazenda = "Fazenda Boa Vista";
    QString produtor = "12345678909";
    QString nome = "José da Silva";
    qint64 primeiro = kBase;   // 14-digit bases of the first and last numbers
    qint64 ultimo = kBase + 29;

    QString linha() const
    {
        const qint64 n = ultimo - primeiro + 1;
        return QStringLiteral("%1 %2 %3 - %4 - %5 %6 - %7 %8 - %9 %10 %10 0 0")
            .arg(solicitacao)
            .arg(data, nirf, id, fazenda, produtor, nome, QString::number(sisbovCompleto(primeiro)),
                 QString::number(sisbovCompleto(ultimo)))
            .arg(n);
    }
};

inline bool escreverResumo(const QString& arquivo, const QList<Faixa>& faixas)
{
    PdfFixture::Options deitada;
    deitada.landscape = true;
    deitada.pointSize = 8;
    PdfFixture pdf(deitada);
    pdf.lines(cabecalhoResumo());
    for (const Faixa& f : faixas)
        pdf.line(f.linha());
    return pdf.write(arquivo);
}

// ---- listing layout ("Listagem dos Números de Identificação por Solicitação"): the printed state of
// every number

inline QStringList cabecalhoListagem(int solicitacao)
{
    return {"MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO",
            "SECRETARIA DE DEFESA AGROPECUÁRIA",
            "SISBOV - Serviço de Rastreabilidade da Cadeia Produtiva de Bovinos e Bubalinos",
            "Listagem dos Números de Identificação por Solicitação",
            QStringLiteral("Número Solicitação : %1 Data Solicitação : 10/02/2022").arg(solicitacao),
            "Entidade Certificadora : Certificadora Brasil Ltda",
            "Dados da Propriedade",
            "Código da Propriedade : 1234567 NIRF/INCRA : 12345678",
            "Dados do Produtor",
            "CPF/CNPJ - Nome/Razão Social do Produtor : 123.456.789-09 - José da Silva",
            "Número Sisbov - Situação"};
}

// Entries as (14-digit base, printed state), two to a line.
inline bool escreverListagem(const QString& arquivo, int solicitacao, const QList<QPair<qint64, QString>>& entradas)
{
    PdfFixture pdf;
    pdf.lines(cabecalhoListagem(solicitacao));
    for (int i = 0; i < entradas.size(); i += 2) {
        QStringList celulas;
        for (int j = i; j < std::min<int>(i + 2, entradas.size()); ++j)
            celulas << QString::number(sisbovCompleto(entradas[j].first)) << "-" << entradas[j].second;
        pdf.columns(celulas, 6);
    }
    return pdf.write(arquivo);
}

// ---- database snapshots

inline QList<QVariantList> animais(FbConnection& c)
{
    return c.rows("select NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, SOLICITACAO, UTILIZADO, RACA, SEXO, "
                  "DATA_NASC, STATUS, PAGINA, PAGINA_LINHA from ANIMAIS order by NRO_SISBOV");
}

inline QList<QVariantList> solicitacoes(FbConnection& c)
{
    return c.rows("select ID, SOLICITACAO, DATA_SOLICITACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, QTD_AUTORIZADA, "
                  "QTD_USO, QTD_CANCELADA, QTD_CERTIFICADORA, SISBOV_INICIAL, SISBOV_FINAL, MANEJO_INICIAL, "
                  "MANEJO_FINAL, COD_FABRICANTE, ID_TIPO_IDENTIFICADOR, PAGINAS, CNPJ_CERTIFICADORA "
                  "from SOLICITACAO order by SOLICITACAO");
}

} // namespace estoque
