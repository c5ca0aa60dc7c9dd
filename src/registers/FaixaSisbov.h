#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>

class QLineEdit;
class QWidget;

// The SISBOV number-range boxes of the screens and the range condition of the searches.
namespace FaixaSisbov {

// The condition one search adds for a filled range: management numbers (6 digits), whole numbers
// (15 digits, swapped into order), or the L digits that end before the check digit (any other length).
// The ends are compared by their digits, never by how the boxes lay them out.
struct Condicao {
    bool ok = true;
    QString erro;          // message when the ends cannot form a range
    QString linha;         // "      and ..." with parameters
    QVariantMap params;    // values of the parameters of `linha`
    bool trocou = false;   // the ends were given in reverse order
    QString inicial;       // the ends after a swap, as the boxes should show them
    QString final_;
};

// `alias` is the table alias whose MANEJO and NRO_SISBOV columns are compared ("a" gives "a.NRO_SISBOV").
Condicao condicao(const QString& alias, const QString& inicial, const QString& final_,
                  const QString& prefixoParam = QStringLiteral("FAIXA"));
// The same on columns named otherwise (a re-identification's old or new number and management number).
Condicao condicaoColunas(const QString& colunaNumero, const QString& colunaManejo, const QString& inicial,
                         const QString& final_, const QString& prefixoParam);

// The number laid into "*** ** ***  ***.*** - *" (each star takes the next digit).
QString formatarFaixa(const QString& digitos15);

enum class Variante { A, B, C, D, E, F, G };

// A range's outcome shown in its boxes: ends taken backwards appear swapped. When they formed no range, why
// is told (titled with the caption of the boxes' window) and the answer is false.
bool mostrarNasCaixas(QLineEdit* inicial, QLineEdit* final_, bool ok, const QString& erro, bool trocou,
                      const QString& novoInicial, const QString& novoFinal);
// The same for any result that carries ok, erro, trocou, inicial and final_.
template <class Faixa>
bool mostrarNasCaixas(QLineEdit* inicial, QLineEdit* final_, const Faixa& f)
{
    return mostrarNasCaixas(inicial, final_, f.ok, f.erro, f.trocou, f.inicial, f.final_);
}

// The two boxes of a range under `pai`, named edtSisbovInicial and edtSisbovFinal, each taking the
// characters listed (digits and the spaces of a number as printed) up to a whole number.
void criarCaixas(QWidget* pai, QLineEdit*& inicial, QLineEdit*& final_,
                 const QString& permitidos = QStringLiteral("0123456789 "));

} // namespace FaixaSisbov

// The initial and final boxes of a number range, checked when each box is left, in one of the variants
// the screens use (reformat, check digit with swap and count, strict...). Messages are titled with the
// caption of the box's window.
class CaixasFaixaSisbov : public QObject {
    Q_OBJECT
public:
    CaixasFaixaSisbov(QLineEdit* inicial, QLineEdit* final_, FaixaSisbov::Variante variante,
                      QLineEdit* quantidade = nullptr, QObject* parent = nullptr);
    // The checks run when a box is left; tests call them directly. false: the box failed and keeps the focus.
    bool sairInicial();
    bool sairFinal();
    FaixaSisbov::Variante variante() const { return m_var; }

private:
    QLineEdit* m_ini;
    QLineEdit* m_fim;
    QLineEdit* m_qtd;
    FaixaSisbov::Variante m_var;
    bool m_verificando = false;
    bool verificar(QLineEdit* box, bool final_);
    void recusar(QLineEdit* box, const QString& mensagem, bool esvaziar, const QString& textoDeVolta = {});
};
