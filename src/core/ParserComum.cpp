#include "core/ParserComum.h"

#include "core/Documentos.h"
#include "core/RotinasSisbov.h"

#include <QRegularExpression>

namespace ParserComum {

ErroConversao::ErroConversao(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{
}

void Progresso::definir(int maximo, int pos) const
{
    if (maximoPosicao)
        maximoPosicao(maximo, pos);
}

void Progresso::mover(int pos) const
{
    if (posicao)
        posicao(pos);
}

void Progresso::mostrar(const QString& t) const
{
    if (texto)
        texto(t);
}

PassoProgresso::PassoProgresso(const Progresso& p, int maximo)
    : m_progresso(p), m_passo(std::max(1, maximo / 200))
{
}

void PassoProgresso::em(int pos)
{
    if (pos < m_proximo)
        return;
    m_progresso.mover(pos);
    m_proximo = pos + m_passo;
}

bool cancelado(const std::atomic<bool>* flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

QString soNumeros(const QString& texto)
{
    return RotinasSisbov::SoNumeros(texto);
}

QString ultimaPalavra(const QString& texto)
{
    return RotinasSisbov::UltimaPalavra(texto);
}

QString textoEntre(const QString& texto, const QString& inicio, const QString& fim)
{
    QString resto = texto;
    const int i = texto.indexOf(inicio);
    if (i >= 0)
        resto = texto.mid(i + inicio.size());
    const int f = resto.indexOf(fim);
    return f < 0 ? resto : resto.left(f);
}

QString removerAcentos(const QString& texto)
{
    bool simples = true;
    for (QChar c : texto)
        if (c.unicode() >= 0x80) {
            simples = false;
            break;
        }
    if (simples)
        return texto;
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.normalized(QString::NormalizationForm_C);
}

QString limparLinha(const QString& linha)
{
    return linha.simplified();
}

QStringList limparLinhas(const QStringList& linhasPdf, const QStringList& descartar, const Progresso& progresso,
                         const std::atomic<bool>* cancelar, bool* cancelado)
{
    QStringList r;
    r.reserve(linhasPdf.size());
    progresso.definir(int(linhasPdf.size()) - 1, 0);
    PassoProgresso passo(progresso, int(linhasPdf.size()) - 1);
    if (cancelado)
        *cancelado = false;
    for (int i = 0; i < linhasPdf.size(); ++i) {
        if (ParserComum::cancelado(cancelar)) {
            if (cancelado)
                *cancelado = true;
            break;
        }
        const QString linha = limparLinha(linhasPdf.at(i));
        if (linha.isEmpty())
            continue;
        bool descartada = false;
        for (const QString& d : descartar)
            if (linha.contains(d)) {
                descartada = true;
                break;
            }
        if (!descartada)
            r += linha;
        passo.em(i);
    }
    return r;
}

QString formatarCpfCnpj(const QString& digitos)
{
    return Documentos::FormatarCpfCnpj(digitos);
}

QDate lerData(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(texto);
    if (m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid())
            return d;
    }
    throw ErroConversao(QStringLiteral("\"%1\" não é uma data válida.").arg(texto));
}

qint32 lerInteiro(const QString& texto)
{
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(texto));
    return v;
}

qint64 lerInteiro64(const QString& texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroConversao(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(texto));
    return v;
}

QString digitoSisbov(const QString& texto)
{
    const QString d = RotinasSisbov::DigitoSisbov(texto);
    if (d.isEmpty())
        throw ErroConversao(QStringLiteral("\"%1\" não tem os 14 dígitos de um número Sisbov.").arg(texto));
    return d;
}

qint64 numSisbovNum(qint64 numero)
{
    const QString n = RotinasSisbov::NumSisbovNum(numero);
    if (n.isEmpty())
        throw ErroConversao(QStringLiteral("\"%1\" não tem os 14 dígitos de um número Sisbov.").arg(numero));
    return n.toLongLong();
}

} // namespace ParserComum
