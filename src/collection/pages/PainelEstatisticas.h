#pragma once
#include <QHash>
#include <QWidget>

class QLabel;
class TDM_Coleta;

// The live figures of the open collection beside its grid, read from the status row: "Quantidades por Eras",
// "Resumo" and "Estatísticas da Pesagem". Each figure's label is named "lbl_" followed by its column.
class PainelEstatisticas : public QWidget {
    Q_OBJECT
public:
    PainelEstatisticas(TDM_Coleta* modulo, QWidget* pai = nullptr);
    // The figures of the status row as it is now.
    void atualizar();
    void limpar();
    QLabel* valor(const QString& coluna) const { return m_valores.value(coluna); }

private:
    TDM_Coleta* m_modulo;
    QHash<QString, QLabel*> m_valores;
};
