#pragma once
// The registry's documents of a numbering request (the tag numbers released to a producer), in its
// summary layout ("Resumo Solicitação de Numeração") and its listing layout ("Listagem dos Números de
// Identificação por Solicitação"): page text into lines, lines into one row per tag number.
#include "core/ParserComum.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace ParserSolicitacao {

// A row of MemTableSolicitacao: one tag number of the request.
struct NumeroSolicitacao {
    QString Certificadora;                  // text 100
    QString Certificadora_CNPJ;             // text 20 (not set here)
    std::optional<qint32> Solicitacao;      // integer: request number
    QDate Data;                             // date: request date
    QString NIRF;                           // text 20
    std::optional<qint32> ID_SISBOV;        // integer: farm identifier
    QString Propriedade;                    // text 100: farm name, upper case (summary layout only)
    QString CPF;                            // text 20: producer CPF or CNPJ
    QString Proprietario;                   // text 100: producer name, upper case
    qint64 NRO_SISBOV = 0;                  // 64-bit integer: the tag number
    QString MANEJO;                         // text 6 (not set here)
    QString STATUS;                         // text 4: 'CERT', 'USO' or 'CANC'
    QString LOCAL;                          // text 50: "Número Disponível", "Não utilizado", "Já Utilizado",
                                            //          "Número Cancelado" or empty
    std::optional<qint32> QTD_Autorizada;   // integer (not set here)
    std::optional<qint32> QTD_Certificadora;   // integer: listing layout, counts of the whole request
    std::optional<qint32> QTD_Uso;
    std::optional<qint32> QTD_Cancelada;
};

// Database look-ups of the request parsers; values are bound as parameters by the implementation.
struct ConsultasSolicitacao {
    // NRO_SISBOV -> UTILIZADO of every ANIMAIS row whose number lies between the two, inclusive.
    // Numbers missing from the answer are not in ANIMAIS.
    std::function<QHash<qint64, QString>(qint64 primeiro, qint64 ultimo)> animaisNoIntervalo;
    // RAZAO_SOCIAL of PROPRIEDADES and NOME_PRO of PROPRIETARIOS joined through INSCRICOES, for the
    // farm's ID_SISBOV and the producer's CPF_CGC (given formatted, as stored); empty when no row.
    struct Nomes {
        QString razaoSocial;
        QString nomePro;
    };
    std::function<std::optional<Nomes>(qint32 idSisbov, const QString& cpfCgc)> nomesDaInscricao;
};

struct ResultadoSolicitacao {
    QStringList linhas;                      // the document's lines (the text of MemoTXT)
    QString arquivo;                         // the file read (ArquivoPDF)
    std::vector<NumeroSolicitacao> numeros;  // in document order
    bool cancelado = false;                  // the page text was cancelled; nothing was parsed
    QString erro;                            // why nothing was read; `numeros` is then empty
};

// Page text of a request document with every non-empty line kept (blanks collapsed), then the parser
// of its layout (TDM.ImportarSolicitacoes). `idSisbov` and `cgc` are the farm identifier and the
// producer's CPF/CNPJ chosen on the calling screen; both "0" accept a document of any farm.
// Clears `cancelarConversao` first and stops the page text when it is set.
ResultadoSolicitacao importarSolicitacoes(const QString& arquivo, const QString& idSisbov, const QString& cgc,
                                          const ConsultasSolicitacao& consultas,
                                          const ParserComum::Progresso& progresso = {},
                                          std::atomic<bool>* cancelarConversao = nullptr);

// The two layouts on the document's lines; each result holds either rows or an error, never both.
// Line 3 (from 0) names the layout.
bool ehResumo(const QStringList& linhas);
bool ehListagem(const QStringList& linhas);
ResultadoSolicitacao importarSolicitacoesResumo(const QStringList& linhas, const QString& pSisbov,
                                                const QString& pCgc, const ConsultasSolicitacao& consultas,
                                                const ParserComum::Progresso& progresso = {});
ResultadoSolicitacao importarSolicitacoesListagem(const QStringList& linhas, const QString& pSisbov,
                                                  const QString& pCgc, const ConsultasSolicitacao& consultas,
                                                  const ParserComum::Progresso& progresso = {});

} // namespace ParserSolicitacao
