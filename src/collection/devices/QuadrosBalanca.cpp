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
bool digito(char ch) { return ch >= '0' && ch <= '9'; }
bool letra(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

enum class Ponto { Proibido, Permitido, Exigido };

// The weight of a text that holds one figure: digits, then (where the model sends them) a point and decimals,
// which are cut. What lies around the figure is padding (blanks, a "+", a label, a unit) and holds no digit,
// no point and no "-": a negative reading is no weighing, and a second figure means two frames ran together.
std::optional<int> umaFigura(QByteArrayView t, Ponto ponto)
{
    const auto enchimento = [](char ch) { return !digito(ch) && ch != '.' && ch != '-'; };
    const qsizetype n = t.size();
    qsizetype i = 0;
    for (; i < n && !digito(t[i]); ++i)
        if (!enchimento(t[i]))
            return std::nullopt;
    qsizetype inicio = i;
    while (i < n && digito(t[i]))
        ++i;
    const qsizetype fim = i;
    if (fim == inicio)
        return std::nullopt;
    bool comPonto = false;
    if (i < n && t[i] == '.') {
        if (ponto == Ponto::Proibido)
            return std::nullopt;
        comPonto = true;
        for (++i; i < n && digito(t[i]); ++i) {
        }
    }
    if (ponto == Ponto::Exigido && !comPonto)
        return std::nullopt;
    for (; i < n; ++i)
        if (!enchimento(t[i]))
            return std::nullopt;
    // Leading zeros do not count against the six digits of the box.
    while (fim - inicio > 1 && t[inicio] == '0')
        ++inicio;
    if (fim - inicio > kMaxDigitosPeso)
        return std::nullopt;
    int peso = 0;
    for (qsizetype k = inicio; k < fim; ++k)
        peso = peso * 10 + (t[k] - '0');
    return peso;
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

void Montador::pausa()
{
    // Skipped bytes and trailing fields were never a frame of their own.
    if (m_estado == Estado::Pulando || m_estado == Estado::AposStatus)
        limpar();
    else
        descartar();
}

void Montador::aguardarInicio()
{
    limpar();
    if (m_modelo != Modelo::Nenhum)
        m_estado = Estado::Pulando;
}

void Montador::limpar()
{
    m_quadro.clear();
    m_separadores = 0;
    m_dentro = false;
    m_estado = Estado::Livre;
}

void Montador::comecar(bool dentro)
{
    m_quadro.clear();
    m_separadores = 0;
    m_dentro = dentro;
    m_estado = Estado::Quadro;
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

void Montador::concluir(const std::optional<int>& peso, bool estavel, QList<Leitura>& saida)
{
    if (peso)
        saida.append(Leitura{*peso, estavel});
    else
        ++m_descartados;
    limpar();
}

void Montador::passo(char ch, QList<Leitura>& saida)
{
    switch (m_modelo) {
    case Modelo::Nenhum: return;
    case Modelo::TruTest: passoEntre(ch, '[', ']', true, saida); break;
    case Modelo::Acr1500: passoAcr(ch, saida); break;
    case Modelo::Rud500: passoEntre(ch, '(', ')', false, saida); break;
    case Modelo::Km3:
    case Modelo::Mgr4000: passoKg(ch, saida); break;
    case Modelo::Beckhauser: passoBeckhauser(ch, saida); break;
    }
    if (m_quadro.size() > kMaxQuadro) {
        // Too long to be a frame: the rest of it, up to the next boundary, is no frame of its own either.
        descartar();
        m_estado = Estado::Pulando;
    }
}

// TRUTEST "[123.5]" and RUD500 "(  0345.0)": one figure between the brackets. TRUTEST's frame needs its "[":
// what lies outside brackets is gathered only to be counted. RUD500's "(" may be missing: a line break or ")"
// then ends the frame before.
void Montador::passoEntre(char ch, char abre, char fecha, bool comAbertura, QList<Leitura>& saida)
{
    if (ch == abre) {
        descartar();
        comecar(true);
        return;
    }
    if (fimDeLinha(ch)) {
        descartar();
        return;
    }
    if (m_estado == Estado::Pulando) {
        if (ch == fecha)
            limpar();
        return;
    }
    if (ch == fecha && (m_dentro || !comAbertura)) {
        concluir(umaFigura(m_quadro, Ponto::Permitido), true, saida);
        return;
    }
    if (m_estado == Estado::Livre)
        comecar(false);
    m_quadro.append(ch);
    if (ch == fecha)
        descartar();   // the tail of a frame whose start was missed
}

// ">>> +00123.5;E": ">>>", one figure, ";" and the state letter, "E" when settled.
void Montador::passoAcr(char ch, QList<Leitura>& saida)
{
    if (ch == '>') {
        if (m_estado != Estado::Marca) {
            descartar();
            m_estado = Estado::Marca;
        }
        m_quadro.append(ch);
        if (m_quadro.size() == 3)
            comecar(true);
        return;
    }
    if (fimDeLinha(ch)) {
        descartar();
        return;
    }
    switch (m_estado) {
    case Estado::Pulando: return;
    case Estado::Status:
        if (letra(ch)) {
            concluir(umaFigura(QByteArrayView(m_quadro).chopped(1), Ponto::Permitido), ch == 'E', saida);
            return;
        }
        // No state after ";": the frame was cut there, and this is no state of it.
        descartar();
        comecar(false);
        break;
    case Estado::Marca:   // fewer than three ">": not a start
        m_estado = Estado::Quadro;
        break;
    case Estado::Livre: comecar(false); break;
    default: break;
    }
    m_quadro.append(ch);
    if (m_dentro && ch == ';')
        m_estado = Estado::Status;
}

// KM3 and MGR4000: one line per reading, ending in "kg".
void Montador::passoKg(char ch, QList<Leitura>& saida)
{
    if (fimDeLinha(ch)) {
        descartar();
        return;
    }
    if (m_estado == Estado::Pulando)
        return;
    if (m_estado == Estado::Livre)
        comecar(false);
    m_quadro.append(ch);
    if (ch == 'g' && m_quadro.endsWith("kg"))
        terminouEmKg(saida);
}

void Montador::terminouEmKg(QList<Leitura>& saida)
{
    const QByteArrayView t = QByteArrayView(m_quadro).chopped(2);
    if (m_modelo == Modelo::Km3) {
        // A figure without its decimal point is not a weight this scale sends.
        concluir(umaFigura(t, Ponto::Exigido), true, saida);
        return;
    }
    // The figure follows a run of four blanks (the whole text when there is none).
    const qsizetype p = t.indexOf("    ");
    concluir(umaFigura(p < 0 ? t : t.sliced(p + 4), Ponto::Permitido), true, saida);
}

// "0450;x;y;E": the weight, two fields, ";" and the state letter ("E" when settled). Fields after the state
// run to the line break; a line break before the state leaves the frame without its shape.
void Montador::passoBeckhauser(char ch, QList<Leitura>& saida)
{
    if (fimDeLinha(ch)) {
        descartar();
        return;
    }
    switch (m_estado) {
    case Estado::Pulando: return;
    case Estado::AposStatus:
        if (ch == ';') {
            m_estado = Estado::Pulando;
            return;
        }
        m_estado = Estado::Livre;
        [[fallthrough]];
    case Estado::Livre:
        if (branco(ch))
            return;
        comecar(false);
        break;
    default: break;
    }
    if (m_separadores == 3) {
        if (letra(ch)) {
            concluir(umaFigura(QByteArrayView(m_quadro).first(m_quadro.indexOf(';')), Ponto::Proibido), ch == 'E',
                     saida);
            m_estado = Estado::AposStatus;
            return;
        }
        // No state after the third ";": the frame was cut there; what follows may begin the next one.
        descartar();
        if (branco(ch))
            return;
        comecar(false);
    }
    m_quadro.append(ch);
    if (ch == ';')
        ++m_separadores;
}

} // namespace QuadrosBalanca
