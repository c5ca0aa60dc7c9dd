#include "ArquivoZip.h"
#include "data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>
#include <zip.h>

namespace ArquivoZip {

namespace {

QString erroZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return texto;
}

QString erroZip(zip_error_t* e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

} // namespace

bool nomeSimples(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > 255 || nome == "." || nome == ".." || nome.trimmed() != nome)
        return false;
    for (const QChar ch : nome)
        if (ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    return true;
}

struct Leitor::Zip {
    zip_t* z = nullptr;
    ~Zip()
    {
        if (z)
            zip_discard(z);
    }
};

Leitor::Leitor(const QString& arquivo, const Limites& limites)
    : m_zip(std::make_unique<Zip>()), m_nomeArquivo(nativo(arquivo)), m_limites(limites)
{
    abrir(false, arquivo);
}

Leitor::Leitor(const QByteArray& dados, const QString& nome, const Limites& limites)
    : m_zip(std::make_unique<Zip>()), m_dados(dados), m_nomeArquivo(nome), m_limites(limites)
{
    abrir(true, {});
}

Leitor::~Leitor() = default;

void Leitor::abrir(bool daMemoria, const QString& arquivo)
{
    auto danificado = [&](const QString& motivo) {
        return DbError(QStringLiteral("O arquivo \"%1\" não é um ZIP válido: está danificado ou incompleto.")
                           .arg(m_nomeArquivo),
                       motivo);
    };
    int codigo = 0;
    if (daMemoria) {
        zip_error_t erro;
        zip_error_init(&erro);
        zip_source_t* fonte = zip_source_buffer_create(m_dados.constData(), zip_uint64_t(m_dados.size()), 0, &erro);
        if (!fonte) {
            const QString motivo = erroZip(&erro);
            zip_error_fini(&erro);
            throw danificado(motivo);
        }
        m_zip->z = zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro);
        if (!m_zip->z) {
            zip_source_free(fonte);
            const QString motivo = erroZip(&erro);
            zip_error_fini(&erro);
            throw danificado(motivo);
        }
        zip_error_fini(&erro);
    } else {
        m_zip->z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
        if (!m_zip->z) {
            if (codigo == ZIP_ER_OPEN || codigo == ZIP_ER_NOENT || codigo == ZIP_ER_READ)
                throw DbError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(m_nomeArquivo),
                              erroZip(codigo));
            throw danificado(erroZip(codigo));
        }
    }
    const zip_int64_t n = zip_get_num_entries(m_zip->z, 0);
    if (n < 0)
        throw danificado(erroZip(zip_get_error(m_zip->z)));
    if (n > m_limites.entradas)
        throw DbError(QStringLiteral("O arquivo \"%1\" tem %2 arquivos dentro: não é um pacote do Telva.")
                          .arg(m_nomeArquivo)
                          .arg(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* bruto = zip_get_name(m_zip->z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!bruto)
            throw danificado(erroZip(zip_get_error(m_zip->z)));
        const QString nome = QString::fromUtf8(bruto);
        if (!nomeSimples(nome))
            throw DbError(QStringLiteral("O arquivo \"%1\" foi recusado: ele contém \"%2\", um nome com pastas ou "
                                         "caracteres que um pacote do Telva não tem.")
                              .arg(m_nomeArquivo, nome.left(120)));
        m_nomes << nome;
    }
}

QByteArray Leitor::ler(const QString& nome) const
{
    const qsizetype indice = m_nomes.indexOf(nome);
    if (indice < 0)
        throw DbError(QStringLiteral("O arquivo \"%1\" não contém \"%2\".").arg(m_nomeArquivo, nome));
    auto danificado = [&](const QString& motivo) {
        return DbError(QStringLiteral("O arquivo \"%1\" está danificado: não foi possível ler \"%2\".")
                           .arg(m_nomeArquivo, nome),
                       motivo);
    };
    auto grandeDemais = [&] {
        return DbError(QStringLiteral("O arquivo \"%1\" foi recusado: \"%2\" passa do tamanho que um pacote do Telva "
                                      "tem.")
                           .arg(m_nomeArquivo, nome));
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip->z, zip_uint64_t(indice), 0, &st) < 0)
        throw danificado(erroZip(zip_get_error(m_zip->z)));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(m_limites.bytesEntrada))
        throw grandeDemais();
    zip_file_t* f = zip_fopen_index(m_zip->z, zip_uint64_t(indice), 0);
    if (!f)
        throw danificado(erroZip(zip_get_error(m_zip->z)));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fechar(f, zip_fclose);
    QByteArray dados;
    try {
        // The announced size is a hint only: the bytes that really come out are counted.
        if (st.valid & ZIP_STAT_SIZE)
            dados.reserve(qsizetype(st.size));
        char bloco[64 * 1024];
        for (;;) {
            const zip_int64_t lidos = zip_fread(f, bloco, sizeof bloco);
            if (lidos < 0)
                throw danificado(erroZip(zip_file_get_error(f)));
            if (lidos == 0)
                break;
            if (dados.size() + lidos > m_limites.bytesEntrada)
                throw grandeDemais();
            dados.append(bloco, qsizetype(lidos));
        }
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("Memória insuficiente para ler \"%1\" do arquivo \"%2\".").arg(nome, m_nomeArquivo));
    }
    return dados;
}

void gravar(const QString& arquivoZip, const QList<QPair<QString, QByteArray>>& entradas)
{
    const QString destino = nativo(arquivoZip);
    auto falha = [&](const QString& motivo) {
        return DbError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(destino), motivo);
    };
    const QFileInfo alvo(arquivoZip);
    if (!alvo.absoluteDir().exists())
        throw falha(QStringLiteral("A pasta \"%1\" não existe.").arg(nativo(alvo.absolutePath())));
    // Written beside the target, so the final rename stays on one disk.
    const QString temporario = alvo.absoluteFilePath() + QStringLiteral(".parcial");
    QFile::remove(temporario);
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        throw falha(erroZip(codigo));
    auto desistir = [&](const QString& motivo) {
        zip_discard(z);
        QFile::remove(temporario);
        return falha(motivo);
    };
    for (const auto& [nome, dados] : entradas) {
        if (!nomeSimples(nome))
            throw desistir(QStringLiteral("Nome de arquivo inválido dentro do ZIP: \"%1\".").arg(nome));
        // The bytes stay alive in `entradas` until the ZIP is closed.
        zip_source_t* fonte = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        if (!fonte)
            throw desistir(erroZip(zip_get_error(z)));
        const zip_int64_t i = zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (i < 0) {
            zip_source_free(fonte);
            throw desistir(erroZip(zip_get_error(z)));
        }
        if (zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 6) < 0)
            throw desistir(erroZip(zip_get_error(z)));
    }
    if (zip_close(z) < 0)
        throw desistir(erroZip(zip_get_error(z)));
    QFile::remove(arquivoZip);
    if (!QFile::rename(temporario, arquivoZip)) {
        QFile::remove(temporario);
        throw falha(QStringLiteral("O arquivo pode estar aberto em outro programa."));
    }
}

} // namespace ArquivoZip
