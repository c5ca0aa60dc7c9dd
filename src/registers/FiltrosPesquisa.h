#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Dataset;
class QDateEdit;
class QLineEdit;
class QWidget;
struct CaixasProdutor;

// The filter lines a search screen adds to its query: each filled box one "and" line, its value always
// bound as a parameter.
class FiltrosPesquisa {
public:
    // The lines go into `consulta` as they are made.
    explicit FiltrosPesquisa(Dataset& consulta) : m_q(&consulta) {}
    // The lines are only gathered (linhas()): a search that keeps its last result when a filter is refused
    // touches its query once every filter was accepted.
    FiltrosPesquisa() = default;

    // Adds `linha` with `valor` bound to `parametro` when the box holds something.
    void se(const QWidget* caixa, const QString& linha, const QString& parametro, const QVariant& valor);
    // "and <coluna> like <parameter>" with the box's text (trimmed) between wildcards, when it holds any.
    void contem(const QWidget* caixa, const QString& coluna, const QString& parametro);
    // A line of the caller's own, with the values of its parameters.
    void linha(const QString& linha, const QVariantMap& valores = {});

    // The columns the producer x farm boxes are compared with: codes and the farm identifier whole, names
    // and the CPF/CNPJ contained.
    struct ColunasProdutor {
        QString codProprietario = QStringLiteral("pt.COD_PROPRIETARIO");
        QString cpfCgc = QStringLiteral("pt.CPF_CGC");
        QString proprietario = QStringLiteral("pt.NOME_PRO");
        QString codPropriedade = QStringLiteral("pr.COD_PROPRIEDADE");
        QString idSisbov = QStringLiteral("pr.ID_SISBOV");
        QString propriedade = QStringLiteral("pr.RAZAO_SOCIAL");
    };
    // The producer x farm boxes of a search over PROPRIETARIOS pt and PROPRIEDADES pr (or the columns given);
    // the boxes a screen lacks are null.
    void produtorPropriedade(const CaixasProdutor& caixas);
    void produtorPropriedade(const CaixasProdutor& caixas, const ColunasProdutor& colunas);
    void produtorPropriedade(const QLineEdit* nProprietario, const QLineEdit* proprietario, const QLineEdit* nPropriedade,
                             const QLineEdit* idSisbov, const QLineEdit* propriedade);

    // The number-range boxes, when both are filled: the condition on `alias`'s numbers, given to `envolver`
    // to become the line(s) added (without one, the condition itself is the line); ends given backwards are swapped in the boxes. False (after telling why,
    // titled with the window's caption) when the two ends cannot form a range.
    bool faixa(QLineEdit* inicial, QLineEdit* final_, const QString& alias,
               const std::function<QString(const QString& condicao)>& envolver);
    // The same on columns named otherwise (a table without its own management number compares the digits
    // of the number that hold it).
    bool faixaColunas(QLineEdit* inicial, QLineEdit* final_, const QString& colunaNumero, const QString& colunaManejo,
                      const std::function<QString(const QString& condicao)>& envolver);

    // "and <expressao> between" the two dates, swapped in their boxes first when given backwards.
    void periodo(QDateEdit* inicio, QDateEdit* fim, const QString& expressao);

    const QStringList& linhas() const { return m_linhas; }
    // Binds every value gathered to the query given at construction, or to `consulta`.
    void aplicar();
    void aplicar(Dataset& consulta) const;

    // The right side of "like" for a pattern bound as the parameter `nome`. The engine sizes a bare
    // parameter as the column it is compared with, so a text near the column's length plus its wildcards
    // would not fit: the parameter is sized for the pattern itself.
    static QString parametroLike(const QString& nome, const QString& padrao);

private:
    struct CaixasLidas {
        const QLineEdit *codProprietario, *cpfCgc, *proprietario, *codPropriedade, *idSisbov, *propriedade;
    };
    void produtor(const CaixasLidas& caixas, const ColunasProdutor& colunas);
    Dataset* m_q = nullptr;
    QStringList m_linhas;
    QVariantMap m_valores;
};
