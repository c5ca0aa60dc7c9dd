#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

// ZIP files of the program's own packages. A ZIP comes from outside, so it is read with limits: a bounded
// number of entries, a bounded size per entry (checked while the bytes arrive, not only as announced), and
// a ZIP with an entry whose name holds a folder, a drive or characters no file name has is refused as a
// whole. Only the entries asked for by name are read. Failures throw DbError with a sentence for the user.
namespace ArquivoZip {

struct Limites {
    int entradas = 64;
    qint64 bytesEntrada = 256LL << 20;
};

// A plain file name: nothing that could place a file outside the folder it is extracted into.
bool nomeSimples(const QString& nome);

class Leitor {
public:
    // Opens the ZIP file (or the ZIP held in `dados`, named `nome` in messages) and checks its entry names.
    explicit Leitor(const QString& arquivo, const Limites& limites = {});
    Leitor(const QByteArray& dados, const QString& nome, const Limites& limites = {});
    ~Leitor();
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    // The entry names, in the order of the ZIP.
    const QStringList& nomes() const { return m_nomes; }
    bool contem(const QString& nome) const { return m_nomes.contains(nome); }
    // The bytes of one entry, found by its exact name.
    QByteArray ler(const QString& nome) const;

private:
    struct Zip;
    std::unique_ptr<Zip> m_zip;
    QByteArray m_dados;
    QString m_nomeArquivo;
    Limites m_limites;
    QStringList m_nomes;
    void abrir(bool daMemoria, const QString& arquivo);
};

// Writes a ZIP of these entries (name, bytes), each deflated. The file is written under a temporary name
// beside the target and takes the target's place (replacing an earlier file) only when complete.
void gravar(const QString& arquivoZip, const QList<QPair<QString, QByteArray>>& entradas);

} // namespace ArquivoZip
