// The numbering-request parsers on the lines of a document: both layouts on every input, with a database
// that knows a few numbers. The input is the document's text, one line per line.
#include "FuzzSupport.h"
#include "core/ParserSolicitacao.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList linhas =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'));
    ParserSolicitacao::ConsultasSolicitacao consultas;
    consultas.animaisNoIntervalo = [](qint64 primeiro, qint64 ultimo) {
        QHash<qint64, QString> r;
        for (qint64 n = 105000000010000; n < 105000000010100; n += 7)
            if (n >= primeiro && n <= ultimo)
                r.insert(n, n % 2 ? QStringLiteral("USO") : QStringLiteral("CANC"));
        return r;
    };
    consultas.nomesDaInscricao = [](qint32, const QString&) {
        return std::optional(ParserSolicitacao::ConsultasSolicitacao::Nomes{QStringLiteral("Fazenda"),
                                                                            QStringLiteral("Produtor")});
    };
    for (const QString& sisbov : {QStringLiteral("0"), QStringLiteral("1234567")}) {
        const QString cgc = sisbov == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("123.456.789-00");
        for (const auto& r : {ParserSolicitacao::importarSolicitacoesResumo(linhas, sisbov, cgc, consultas),
                              ParserSolicitacao::importarSolicitacoesListagem(linhas, sisbov, cgc, consultas)}) {
            // Rows or a reason, never both; never more rows than a document of the registry holds.
            if ((!r.erro.isEmpty() && !r.numeros.empty()) || r.numeros.size() > 200000)
                std::abort();
        }
    }
    return 0;
}
