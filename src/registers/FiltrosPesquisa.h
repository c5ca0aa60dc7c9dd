#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

class Dataset;
class QLineEdit;
class QWidget;

// The filter lines a search screen adds to its query: each filled box one "and" line, its value always
// bound as a parameter.
class FiltrosPesquisa {
public:
    explicit FiltrosPesquisa(Dataset& consulta) : m_q(consulta) {}

    // Adds `linha` with `valor` bound to `parametro` when the box holds something.
    void se(const QLineEdit* caixa, const QString& linha, const QString& parametro, const QVariant& valor);
    // The producer and farm boxes of a search over PROPRIETARIOS pt and PROPRIEDADES pr (any may be null):
    // codes and the farm identifier compared whole, names contained.
    void produtorPropriedade(const QLineEdit* nProprietario, const QLineEdit* proprietario, const QLineEdit* nPropriedade,
                             const QLineEdit* idSisbov, const QLineEdit* propriedade);
    // The number-range boxes, when both are filled: the condition on `alias`'s numbers, given to `envolver`
    // to become the line(s) added; ends given backwards are swapped in the boxes. False (after telling why,
    // titled with the window's caption) when the two ends cannot form a range.
    bool faixa(QLineEdit* inicial, QLineEdit* final_, const QString& alias,
               const std::function<QString(const QString& condicao)>& envolver);
    // Binds every value gathered.
    void aplicar();

private:
    Dataset& m_q;
    QVariantMap m_valores;
};
