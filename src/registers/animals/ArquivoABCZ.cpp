/*
 * Builds the registry file: linha lays out one fixed-width line per animal, using ajustar for each
 * field's width and codigoRaca for the breed code. conteudo encodes the lines in Windows-1252,
 * each ended by CRLF, and gravar writes the result through QSaveFile, so the file is written whole
 * or not at all.
 */
#include "ArquivoABCZ.h"
#include "core/ChaveCadastro.h"
#include "core/ParserComum.h"
#include "core/RotinasSisbov.h"
#include "data/Cp1252.h"
#include <QDir>
#include <QSaveFile>

namespace ArquivoABCZ {

namespace {

QString ajustar(const QString& s, int largura) { return RotinasSisbov::AjustaStr(s, largura); }

} // namespace

QString codigoRaca(const QString& descricao)
{
    struct Codigo {
        const char* raca;
        const char* codigo;
    };
    // "KANGAIAN" is how the breed list spells the registry's "CANGAIAN".
    static const Codigo codigos[] = {
        {"GIR MOCHO", "001"},  {"GIR", "002"},     {"GUZERA", "003"},  {"INDUBRASIL", "004"},
        {"NELORE", "005"},     {"NELORE MOCHO", "006"}, {"SINDI", "007"}, {"TABAPUA", "008"},
        {"CANGAIAN", "010"},   {"KANGAIAN", "010"}, {"BRAHMAN", "014"},
    };
    // simplified() collapses inner blanks, so "Nelore  Mocho" finds "NELORE MOCHO". Descriptions
    // are matched whole, so "GIR MOCHO" never takes GIR's code.
    const QString chave = ParserComum::removerAcentos(descricao.simplified()).toUpper();
    for (const Codigo& c : codigos)
        if (chave == QLatin1String(c.raca))
            return QString::fromLatin1(c.codigo);
    return {};
}

QString linha(const Animal& a, const QString& cnpj)
{
    // The letters are the registration without its digit run: "AB 1234" gives digits "1234" and
    // letters "AB ", padded to 4.
    const QString digitos = RotinasSisbov::SoNumeros(a.registro);
    QString letras = a.registro;
    if (!digitos.isEmpty())
        letras.replace(digitos, QString(), Qt::CaseInsensitive);
    QString l;
    l += ajustar(letras, 4);
    l += QStringLiteral("  ");
    l += ajustar(digitos, 7);
    // The sex's letter, not the blank an older database may have left before its word.
    l += ajustar(ChaveCadastro::semBrancos(a.sexo).left(1).toUpper(), 1);
    l += ajustar(a.nascimento.isValid() ? a.nascimento.toString("ddMMyyyy") : QString(), 8);
    l += ajustar(codigoRaca(a.racaDescricao), 3);
    // A number of 0 leaves the 15-character field blank.
    l += ajustar(a.nroSisbov ? QString::number(a.nroSisbov) : QString(), 15);
    l += ajustar(RotinasSisbov::SoNumeros(cnpj), 14);
    l += QStringLiteral("PO");
    return l;
}

QByteArray conteudo(const QList<Animal>& animais, const QString& cnpj)
{
    QByteArray out;
    // Reserves 58 bytes per animal: the 56-character line plus CRLF.
    out.reserve(animais.size() * 58);
    for (const Animal& a : animais) {
        const QString l = linha(a, cnpj);
        QByteArray b;
        // The whole line is encoded at once, and character by character only when that fails.
        if (!Cp1252::encode(l, b)) {
            // A character the code page lacks takes its place as "?", keeping every field at its width.
            b.clear();
            for (QChar ch : l) {
                QByteArray um;
                b += Cp1252::encode(QString(ch), um) ? um : QByteArray("?");
            }
        }
        out += b;
        out += "\r\n";
    }
    return out;
}

QString nomeSugerido(const QDate& hoje) { return "Arquivo ABCZ Dia " + hoje.toString("dd-MM-yyyy") + ".txt"; }

bool gravar(const QString& caminho, const QByteArray& dados, QString* erro)
{
    QSaveFile f(caminho);
    // A short write counts as a failure. commit() is what puts the file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        if (erro)
            *erro = QString("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(caminho), f.errorString());
        return false;
    }
    return true;
}

} // namespace ArquivoABCZ
