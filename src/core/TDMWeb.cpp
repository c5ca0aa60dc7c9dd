/*
 * Web side of TDM: it provides the web service object, derives local file names from download
 * addresses, builds the live-animals statement address and downloads files into a folder while
 * reporting progress through ProgressoMaximoPosicao and TextoStatus. BaixarExtratoVivos chains
 * EnderecoExtratoVivos into DownloadArquivo, which takes the destination name from
 * NomeArquivoDownload. Each entry point rereads the configuration from WebAccess.
 */
#include "TDM.h"
#include "WebAccess.h"
#include "WsSISBOV.h"
#include <QDir>
#include <QLocale>

WsSISBOV& TDM::HTTPRIO()
{
    // Varnel.ini is read again each time, so a login or address set while the program runs takes effect.
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    // Created once with this TDM as parent; later calls update the same object, so a reference
    // returned earlier keeps pointing at a live, current object.
    if (!m_httprio)
        m_httprio = new WsSISBOV(cfg, this);
    else
        m_httprio->setConfiguracao(cfg);
    return *m_httprio;
}

QString TDM::NomeArquivoURL(const QString& URL)
{
    const qsizetype barra = URL.lastIndexOf(u'/');
    return (barra < 0 ? URL : URL.mid(barra + 1)).left(255);
}

QString TDM::NomeArquivoDownload(const QString& URL)
{
    static const QString chave = QStringLiteral("&p_id_propriedade=");
    QString nome;
    const qsizetype i = URL.indexOf(chave);
    // These statement addresses end in a query rather than a file name, so the rest of the address
    // after the key names the file: "...&p_id_propriedade=42" is saved as "42.pdf".
    if (URL.contains(QStringLiteral("extrato_de_animais_vivos")) && i >= 0) {
        const QString id = URL.mid(i + chave.size()).left(255);
        if (!id.isEmpty())
            nome = id + QStringLiteral(".pdf");
    } else {
        nome = NomeArquivoURL(URL);
    }
    // The name comes from outside: it must name a file inside the folder, nothing else.
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.contains(u'/') || nome.contains(u'\\') ||
        nome.contains(QChar(0)))
        return {};
    return nome;
}

QUrl TDM::EnderecoExtratoVivos(const QUrl& servidor, qint64 idPropriedade, bool contingencia)
{
    QUrl u = servidor;
    // The identifier fills %1, so 42 ends the query in "p_id_propriedade=42", the key
    // NomeArquivoDownload looks for; contingencia only switches the report and adds an empty
    // p_tipo.
    u.setQuery(QString(contingencia ? "sisbov_new&extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=%1"
                                    : "sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=%1")
                   .arg(idPropriedade),
               QUrl::StrictMode);
    return u;
}

HttpDownload::Resultado TDM::DownloadArquivo(const QString& URL, const QString& Pasta, const std::function<bool()>& parar)
{
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    const QUrl url(URL, QUrl::StrictMode);
    const QString nome = NomeArquivoDownload(URL);
    // An address that yields no acceptable name is refused before any network access, as a
    // configuration failure showing the address as given by enderecoSemSenha.
    if (nome.isEmpty()) {
        HttpDownload::Resultado r;
        r.falha = WebAccess::Falha::de(WebAccess::Falha::Tipo::Configuracao,
                                       QString("O endereço não indica um nome de arquivo válido: %1")
                                           .arg(WebAccess::enderecoSemSenha(url)));
        return r;
    }
    HttpDownload::Pedido p;
    p.endereco = url;
    p.destino = QDir(Pasta).filePath(nome);
    p.tempoLimiteMs = cfg.downloadTempoLimiteMs;
    p.certificados = cfg.certificados;
    p.pdf = true;
    // The report server's login, when one is set, goes to that server only.
    if (!cfg.relatoriosUsuario.isEmpty() && url.scheme() == u"https" && url.host() == cfg.relatorios.host() &&
        url.port(443) == cfg.relatorios.port(443)) {
        p.usuario = cfg.relatoriosUsuario;
        p.senha = cfg.relatoriosSenha;
    }

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    ProgressoMaximoPosicao(100, 0);
    TextoStatus(QStringLiteral("Download em ... "));
    const HttpDownload::Resultado r = HttpDownload::baixar(p, [&](qint64 recebidos, qint64 total) {
        if (total > 0) {
            // Capped at 100 in case more arrives than announced; 512 of 2048 bytes shows 25%.
            const int pct = int(std::min<qint64>(100, recebidos * 100 / total));
            ProgressoMaximoPosicao(100, pct);
            TextoStatus(QStringLiteral("Download em ... %1%").arg(pct));
        } else {
            // No size announced: the amount received instead of a percentage.
            TextoStatus(QStringLiteral("Download em ... %1 KB").arg(br.toString(recebidos / 1024)));
        }
    }, parar);
    // The bar ends at 100 on success and goes back to 0 on failure.
    if (r.ok) {
        ProgressoMaximoPosicao(100, 100);
        TextoStatus(QString("Download Concluído"));
    } else {
        ProgressoMaximoPosicao(100, 0);
        TextoStatus(QString("Falha no download"));
    }
    return r;
}

HttpDownload::Resultado TDM::BaixarExtratoVivos(qint64 idPropriedade, bool contingencia, const std::function<bool()>& parar)
{
    const WebAccess::Configuracao cfg = WebAccess::lerConfiguracao();
    // The saved file lands in DM->Repasse.PastaAtualizacoes, named after the farm identifier.
    return DownloadArquivo(EnderecoExtratoVivos(cfg.relatorios, idPropriedade, contingencia).toString(),
                           DM->Repasse.PastaAtualizacoes, parar);
}
