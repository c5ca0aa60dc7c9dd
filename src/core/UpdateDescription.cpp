#include "UpdateDescription.h"
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr int kMaxLinhas = 4000;
constexpr int kMaxPartesVersao = 4;

QString juntar(const QStringList& linhas)
{
    QStringList l = linhas;
    while (!l.isEmpty() && l.last().trimmed().isEmpty())
        l.removeLast();
    while (!l.isEmpty() && l.first().trimmed().isEmpty())
        l.removeFirst();
    return l.join("\r\n");
}

bool partesVersao(const QString& v, QList<qint64>& partes)
{
    partes.clear();
    const QStringList ps = v.trimmed().split(u'.');
    if (ps.isEmpty() || ps.size() > kMaxPartesVersao)
        return false;
    for (const QString& p : ps) {
        if (p.isEmpty() || p.size() > 9)
            return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        partes << p.toLongLong();
    }
    return true;
}

} // namespace

bool UpdateDescription::versaoValida(const QString& v)
{
    QList<qint64> p;
    return partesVersao(v, p);
}

int UpdateDescription::compararVersoes(const QString& a, const QString& b, bool* ok)
{
    QList<qint64> pa, pb;
    const bool valido = partesVersao(a, pa) && partesVersao(b, pb);
    if (ok)
        *ok = valido;
    if (!valido)
        return 0;
    for (int i = 0; i < kMaxPartesVersao; ++i) {
        const qint64 x = i < pa.size() ? pa[i] : 0;
        const qint64 y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpdateDescription::ler(const QByteArray& bruto, const QUrl& endereco, UpdateDescription& d, QString* erro)
{
    auto falhou = [&](const QString& t) {
        if (erro)
            *erro = t;
        return false;
    };
    d = {};
    if (bruto.size() > kTamanhoMaximo)
        return falhou(QString("A descrição da atualização é grande demais."));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bruto);
    if (utf8.hasError())
        texto = QString::fromLatin1(bruto);   // written by a Windows editor
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    texto.replace("\r\n", "\n");
    const QStringList linhas = texto.split(u'\n');
    if (linhas.size() > kMaxLinhas)
        return falhou(QString("A descrição da atualização tem linhas demais."));

    QString secao;
    QHash<QString, QString> chaves;
    QStringList novidades, licenca, instalacao;
    bool temSecaoAtualizacao = false;
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            secao = linha.mid(1, linha.size() - 2).trimmed().toLower();
            temSecaoAtualizacao = temSecaoAtualizacao || secao == u"atualizacao";
            continue;
        }
        if (secao == u"atualizacao") {
            if (linha.isEmpty() || linha.startsWith(u';'))
                continue;
            const qsizetype igual = linha.indexOf(u'=');
            if (igual <= 0)
                continue;
            chaves.insert(linha.left(igual).trimmed().toLower(), linha.mid(igual + 1).trimmed());
        } else if (secao == u"novidades") {
            novidades << bruta;
        } else if (secao == u"licenca") {
            licenca << bruta;
        } else if (secao == u"instalacao") {
            instalacao << bruta;
        }
    }
    if (!temSecaoAtualizacao)
        return falhou(QString("O arquivo recebido não é uma descrição de atualização do Telva."));

    d.versao = chaves.value("versao");
    if (!versaoValida(d.versao))
        return falhou(QString("A versão indicada na descrição da atualização (\"%1\") não é válida.").arg(d.versao.left(40)));
    d.data = QDate::fromString(chaves.value("data"), "dd/MM/yyyy");

    const QString arquivo = chaves.value("arquivo");
    const QUrl relativo(arquivo, QUrl::StrictMode);
    d.arquivo = endereco.resolved(relativo);
    const QString esquema = d.arquivo.scheme();
    if (arquivo.isEmpty() || !relativo.isValid() || !d.arquivo.isValid() || d.arquivo.host().isEmpty() ||
        (esquema != u"https" && esquema != u"http"))
        return falhou(QString("A descrição da atualização não traz um endereço válido para o pacote."));
    // The digest is only worth what the channel that brought it is worth: no downgrade to plain HTTP.
    if (endereco.scheme() == u"https" && esquema != u"https")
        return falhou(QString("O pacote da atualização teria de ser baixado sem criptografia (HTTP); a "
                                        "atualização foi recusada."));
    const QString nome = d.arquivo.fileName();
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        return falhou(QString("O endereço do pacote da atualização não indica um nome de arquivo."));

    bool ok = false;
    d.tamanho = chaves.value("tamanho").toLongLong(&ok);
    if (!ok || d.tamanho <= 0 || d.tamanho > (2LL << 30))
        return falhou(QString("A descrição da atualização não traz o tamanho do pacote."));
    d.sha256 = chaves.value("sha256").toLatin1().toLower();
    static const QByteArray hex = "0123456789abcdef";
    bool hexOk = d.sha256.size() == 64;
    for (char c : d.sha256)
        hexOk = hexOk && hex.contains(c);
    if (!hexOk)
        return falhou(QString("A descrição da atualização não traz o resumo SHA-256 do pacote, sem o qual "
                                        "ele não pode ser conferido."));
    d.novidades = juntar(novidades);
    d.licenca = juntar(licenca);
    d.instalacao = juntar(instalacao);
    return true;
}

QString UpdateDescription::comandoInstalacao(const QString& pacote)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_./+,:@%=-]+$"));
    const QString caminho = simples.match(pacote).hasMatch()
                                ? pacote
                                : u'\'' + QString(pacote).replace(u'\'', QLatin1String("'\\''")) + u'\'';
    return QStringLiteral("sudo apt-get install -y ") + caminho;
}

QString UpdateDescription::instrucoes(const QString& arquivoBaixado) const
{
    const QString caminho = QDir::toNativeSeparators(arquivoBaixado);
    // A .deb package always gets its command: the maker's notes come beside it, never in its place.
    QString passo;
    if (pacoteDebian(caminho))
        passo = QString("Instale o pacote num terminal com o comando:\r\n    %1").arg(comandoInstalacao(caminho));
    if (!instalacao.isEmpty())
        passo += (passo.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + instalacao;
    if (passo.isEmpty())
        passo = QString("Instale o pacote conforme as instruções do fornecedor do Telva.");
    return QString("O pacote da versão %1 foi baixado e conferido:\r\n    %2\r\n\r\n"
                             "O Telva não substitui a si mesmo enquanto está aberto. Para instalar a nova versão, "
                             "feche o Telva e então:\r\n\r\n%3\r\n\r\n"
                             "A pasta de atualizações é esvaziada sempre que o Telva é aberto: instale o pacote (ou "
                             "copie-o para outra pasta) antes de abrir o Telva novamente.")
        .arg(versao, caminho, passo);
}
