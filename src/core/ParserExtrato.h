#pragma once
// The registry's extract of living animals ("Extrato de Animais Vivos"): page text of the PDF into
// cleaned lines, and the lines into one row per farm and producer and one row per animal.
#include "core/ParserComum.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace ParserExtrato {

// A row of MemTableRelacoes: one farm and producer of the extract.
struct RelacaoExtrato {
    QString PROPRIEDADE_NOME;              // text 80: accents removed, upper case
    QString CERTIFICADORA;                 // text 255: upper case
    QString PROPRIEDADE_NIRF;              // text 20
    qint32 PROPRIEDADE_IDSISBOV = 0;       // integer
    QString PROPRIETARIO_NOME;              // text 40: accents removed, upper case
    QString PROPRIETARIO_CGC;              // text 20: as printed
    QString CIDADE;                        // text 255: accents removed, upper case
    QString UF;                            // text 2
    std::optional<qint32> PDF_FEMEAS;      // integer: totals printed in the extract (null until read)
    std::optional<qint32> PDF_MACHOS;
    std::optional<qint32> PDF_TOTAL;
    qint32 TOTAL_ANIMAIS = 0;              // integer, default 0: animal lines counted
    qint32 TOTAL_FEMEAS = 0;
    qint32 TOTAL_MACHOS = 0;
    QString PROCESSADO = QStringLiteral("N");   // text 1, default 'N' (extract import flags)
    QString IMPORTADO = QStringLiteral("N");
    QString IMPORTAR = QStringLiteral("N");
    QString INSCRICAO;                     // text 20: empty when not known
};

// A row of MemTableAnimais: one animal line; IDSISBOV;CGC link it to its RelacaoExtrato.
struct AnimalExtrato {
    qint32 IDSISBOV = 0;                   // integer
    QString CGC;                           // text 20
    qint64 NRO_SISBOV = 0;                 // 64-bit integer
    qint32 NRO_MANEJO = 0;                 // integer: digits 9 to 14 of the number
    QDate DT_NASCIMENTO;                   // date
    QDate DT_INCLUSAO;                     // date
    QString RACA;                          // text 31: breed code, or the printed breed without a code
    QString SEXO;                          // text 10: "Macho" or "Fêmea"
    QDate ON_DT_IDENTIFICACAO;             // date: null here
    QDate ON_DATA_LIBERACAO;               // date: null here
    QString ONLINE = QStringLiteral("NÃO");   // text 20
    QString IMPORTOU = QStringLiteral("N");   // text 1
    QString STATUS;                        // text 20 (extract import)
    QString DIA;                           // text 40 (extract import)
    QString NUMERO;                        // text 60 (extract import)
    QString TIPO_IDENTIFICACAO;            // text 20 (extract import)
};

// Database look-ups of the extract parser. Values are passed as values: the implementation binds
// them as parameters. An empty member means "nothing found".
struct ConsultasExtrato {
    // INSCRICAO of INSCRICOES joined with PROPRIEDADES (ID_SISBOV) and PROPRIETARIOS (CPF_CGC).
    std::function<std::optional<QString>(qint32 idSisbov, const QString& cpfCgc)> inscricaoCadastrada;
    // INSCRICAO of LISTA_APTAS by ID_SISBOV and CPF_CGC; asked only when the first gives nothing.
    std::function<std::optional<QString>(qint32 idSisbov, const QString& cpfCgc)> inscricaoListaAptas;
    // The breed code of a printed description (TDM.RetornaRacaDescricao): the code of the first
    // breed whose description begins with it, ignoring case, or the description itself.
    std::function<QString(const QString& descricao)> racaCodigo;
};

// Cleaned lines of an extract (the text of MemoTXT).
struct ResultadoConversao {
    QStringList linhas;
    QString arquivo;        // the file read (ArquivoPDF)
    bool cancelado = false;
    QString erro;           // why the file gave no text; the lines are then empty
};

// Page text of an extract with the page headers and column titles dropped. When the file does not
// exist, the file of the same name in the program folder is read. Clears `cancelarConversao` first
// and stops when it is set.
ResultadoConversao converterExtratoVivosPDF(const QString& arquivo,
                                            const ParserComum::Progresso& progresso = {},
                                            std::atomic<bool>* cancelarConversao = nullptr);

// The cleaning step on raw page lines: blank lines dropped, blanks collapsed, header lines dropped.
QStringList limparLinhasExtrato(const QStringList& linhasPdf,
                                const ParserComum::Progresso& progresso = {},
                                const std::atomic<bool>* cancelarConversao = nullptr,
                                bool* cancelado = nullptr);

struct ResultadoExtrato {
    std::vector<RelacaoExtrato> relacoes;   // in the order the document gives them
    std::vector<AnimalExtrato> animais;     // in the order of their lines
    bool cancelado = false;                 // rows read so far are kept
    QString erro;                           // a line could not be read; both lists are then empty
};

// Parses cleaned extract lines (TDM.ImportarBND). Clears `cancelarImportacao` first and stops when it
// is set. Exceptions of the look-ups propagate.
ResultadoExtrato importarBND(const QStringList& linhas, const ConsultasExtrato& consultas,
                             const ParserComum::Progresso& progresso = {},
                             std::atomic<bool>* cancelarImportacao = nullptr);

} // namespace ParserExtrato
