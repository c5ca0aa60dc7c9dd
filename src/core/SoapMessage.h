#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// SOAP 1.1 messages of the registry's service: the request envelope written with QXmlStreamWriter, and
// the reply read with QXmlStreamReader into a small element tree held to limits (size, depth, count,
// text length), since a reply comes from outside. Elements are matched by local name: the registry's
// namespace prefixes vary between its servers and versions.
namespace SoapMessage {

// The envelope of one call: the operation element in namespace `ns`, one text element per argument.
QByteArray envelope(const QString& operacao, const QString& ns, const QList<QPair<QString, QString>>& argumentos);

struct Limites {
    qsizetype bytes = 1 << 20;
    int profundidade = 32;
    int elementos = 20000;
    qsizetype texto = 64 * 1024;   // per element
};

struct Elemento {
    QString nome;                  // local name
    QString texto;                 // its own character data, trimmed
    QString id;                    // attribute id (multi-reference target)
    QString href;                  // attribute href without "#" (multi-reference source)
    bool nulo = false;             // xsi:nil="true"
    std::vector<int> filhos;
};

class Arvore {
public:
    const Elemento& at(int i) const { return m_elementos[size_t(i)]; }
    bool vazia() const { return m_elementos.empty(); }
    int raiz() const { return m_elementos.empty() ? -1 : 0; }
    // The element an href points to (followed a few times), or the element itself.
    int resolver(int i) const;
    // The first child (resolved) with this local name; -1 when none.
    int filho(int i, const QString& nome) const;
    // Child elements, each resolved.
    std::vector<int> filhos(int i) const;
    // The text of a child ("" when missing or nil).
    QString textoFilho(int i, const QString& nome) const;
    // The first element with this local name under `i` (depth first, `i` itself included); -1 when none.
    int procurar(int i, const QString& nome) const;

private:
    friend struct Leitor;
    std::vector<Elemento> m_elementos;
    QHash<QString, int> m_porId;
};

struct Resposta {
    bool lida = false;            // a well-formed SOAP envelope within the limits
    QString erro;                 // why not (Portuguese)
    Arvore arvore;
    int corpo = -1;               // the Body element
    bool falhaSoap = false;       // the body holds a Fault
    QString faultcode, faultstring, detalhe;
};

Resposta ler(const QByteArray& xml, const Limites& limites = {});

} // namespace SoapMessage
