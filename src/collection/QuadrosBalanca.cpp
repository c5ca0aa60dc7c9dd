#include "QuadrosBalanca.h"
#include <optional>

namespace QuadrosBalanca {

namespace {

struct Nome {
    Modelo modelo;
    const char* texto;
};
constexpr Nome kNomes[] = {{Modelo::Beckhauser, "BECKHAUSER"}, {Modelo::TruTest, "TRUTEST"},
                           {Modelo::Rud500, "RUD500"},         {Modelo::Km3, "KM3"},
                           {Modelo::Mgr4000, "MGR4000"},       {Modelo::Acr1500, "ACR 1500"}};

bool branco(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\0'; }
bool fimDeLinha(char ch) { return ch == '\r' || ch == '\n'; }

// The text before the first "." (all of it when there is none).
QByteArray antesDoPonto(const QByteArray& t)
{
    const qsizetype p = t.indexOf('.');
    return p < 0 ? t : t.left(p);
}

// The digits of a text as a weight: the other characters (blanks, a unit, a sign "+") are left out as the
// scales pad their figures with them; a "-" is a negative reading, which is no weighing.
std::optional<int> digitosComoPeso(const QByteArray& t)
{
    if (t.contains('-'))
        return std::nullopt;
    QByteArray d;
    for (char ch : t)
        if (ch >= '0' && ch <= '9')
            d.append(ch);
    // Leading zeros do not count against the six digits of the box.
    while (d.size() > 1 && d.front() == '0')
        d.remove(0, 1);
    if (d.isEmpty() || d.size() > kMaxDigitosPeso)
        return std::nullopt;
    return d.toInt();
}

// A text that must be a whole number but for blanks around it and a sign "+" (ACR 1500, MGR4000, BECKHAUSER).
std::optional<int> inteiro(QByteArray t)
{
    t = t.trimmed();
    if (t.startsWith('+'))
        t = t.mid(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (char ch : t)
        if (ch < '0' || ch > '9')
            return std::nullopt;
    return digitosComoPeso(t);
}

} // namespace

Modelo modeloDoNome(const QString& nome)
{
    for (const Nome& n : kNomes)
        if (nome == QLatin1String(n.texto))
            return n.modelo;
    return Modelo::Nenhum;
}

QString nome(Modelo m)
{
    for (const Nome& n : kNomes)
        if (n.modelo == m)
            return QLatin1String(n.texto);
    return {};
}

QList<Leitura> Montador::alimentar(QByteArrayView bytes)
{
    QList<Leitura> saida;
    if (m_modelo == Modelo::Nenhum)
        return saida;
    for (char ch : bytes)
        passo(ch, saida);
    return saida;
}

void Montador::limpar()
{
    m_quadro.clear();
    m_separadores = 0;
    m_estado = Estado::Fora;
}

void Montador::comecar()
{
    m_quadro.clear();
    m_separadores = 0;
    m_estado = Estado::Dentro;
}

void Montador::descartar()
{
    for (char ch : std::as_const(m_quadro))
        if (!branco(ch)) {
            ++m_descartados;
            break;
        }
    limpar();
}

void Montador::concluir(const std::optional<Leitura>& l, QList<Leitura>& saida)
{
    if (l)
        saida.append(*l);
    else
        ++m_descartados;
    limpar();
}

// KM3 and MGR4000 end their frames with "kg".
void Montador::terminouEmKg(QList<Leitura>& saida)
{
    const QByteArray t = m_quadro.chopped(2);
    std::optional<int> peso;
    if (m_modelo == Modelo::Km3) {
        // A figure without its decimal point is not a weight this scale sends.
        if (t.contains('.'))
            peso = digitosComoPeso(antesDoPonto(t));
    } else {
        // The figure follows a run of four blanks (the whole text when there is none).
        const qsizetype p = t.indexOf("    ");
        peso = inteiro(antesDoPonto(p < 0 ? t : t.mid(p + 4)));
    }
    concluir(peso ? std::optional<Leitura>(Leitura{*peso, true}) : std::nullopt, saida);
}

void Montador::passo(char ch, QList<Leitura>& saida)
{
    // After a frame too long to be one, the rest of it is skipped up to where a frame can start again: its
    // tail is no frame of its own.
    if (m_estado == Estado::Pulando && m_modelo != Modelo::Beckhauser) {
        if (m_modelo == Modelo::Rud500 && ch == '(') {
            m_estado = Estado::Fora;
        } else {
            if (fimDeLinha(ch) || (m_modelo == Modelo::Rud500 && ch == ')'))
                m_estado = Estado::Fora;
            return;
        }
    }
    switch (m_modelo) {
    case Modelo::Nenhum: return;

    case Modelo::TruTest:
        // "[123.5]": the figure between brackets, read before its point.
        if (ch == '[') {
            if (m_estado == Estado::Dentro)
                ++m_descartados;   // a frame cut by the next one
            comecar();
        } else if (ch == ']') {
            if (m_estado == Estado::Dentro) {
                const auto peso = digitosComoPeso(antesDoPonto(m_quadro));
                concluir(peso ? std::optional<Leitura>(Leitura{*peso, true}) : std::nullopt, saida);
            } else {
                ++m_descartados;   // the tail of a frame whose start was missed
            }
        } else if (m_estado == Estado::Dentro) {
            m_quadro.append(ch);
        }
        break;

    case Modelo::Rud500:
        // Everything up to ")" is the frame; a "(" starts it anew.
        if (ch == '(') {
            descartar();
            m_estado = Estado::Dentro;
        } else if (ch == ')') {
            const auto peso = digitosComoPeso(antesDoPonto(m_quadro));
            concluir(peso ? std::optional<Leitura>(Leitura{*peso, true}) : std::nullopt, saida);
        } else {
            m_quadro.append(ch);
        }
        break;

    case Modelo::Km3:
    case Modelo::Mgr4000:
        // One line per reading, ending in "kg".
        if (fimDeLinha(ch)) {
            descartar();
            break;
        }
        m_quadro.append(ch);
        if (ch == 'g' && m_quadro.endsWith("kg"))
            terminouEmKg(saida);
        break;

    case Modelo::Acr1500:
        // ">>> +00123.5;E": the figure after ">>>", then ";" and the state, "E" when settled.
        if (m_estado == Estado::AposStatus) {
            const auto peso = inteiro(antesDoPonto(m_quadro.chopped(1)));
            concluir(peso ? std::optional<Leitura>(Leitura{*peso, ch == 'E'}) : std::nullopt, saida);
            break;
        }
        m_quadro.append(ch);
        if (m_quadro.endsWith(">>>")) {
            // What came before the start is a frame cut by this one (or the tail of one whose start was missed).
            m_quadro.chop(3);
            descartar();
            comecar();
        } else if (m_estado == Estado::Dentro && ch == ';') {
            m_estado = Estado::AposStatus;
        }
        break;

    case Modelo::Beckhauser:
        // "0450;x;y;E": the weight, two fields, then the state after the third ";" ("E" when settled). A line
        // break also ends the frame, then without a state: not settled.
        if (m_estado == Estado::Pulando) {
            if (fimDeLinha(ch))
                m_estado = Estado::Fora;
            break;
        }
        if (m_estado == Estado::AposStatus) {
            if (ch == ';') {
                m_estado = Estado::Pulando;   // further fields of the same line
                break;
            }
            m_estado = Estado::Fora;
        }
        if (m_estado == Estado::Fora) {
            if (branco(ch))
                break;
            comecar();
        }
        if (fimDeLinha(ch) || m_separadores == 3) {
            const bool estavel = !fimDeLinha(ch) && ch == 'E';
            const QByteArray campo = m_quadro.left(m_quadro.indexOf(';'));
            const auto peso = inteiro(m_quadro.contains(';') ? campo : m_quadro);
            const bool comStatus = !fimDeLinha(ch);
            concluir(peso ? std::optional<Leitura>(Leitura{*peso, estavel}) : std::nullopt, saida);
            if (comStatus)
                m_estado = Estado::AposStatus;
            break;
        }
        m_quadro.append(ch);
        if (ch == ';')
            ++m_separadores;
        break;
    }
    if (m_quadro.size() > kMaxQuadro) {
        descartar();
        if (m_modelo != Modelo::TruTest && m_modelo != Modelo::Acr1500)
            m_estado = Estado::Pulando;
    }
}

} // namespace QuadrosBalanca
