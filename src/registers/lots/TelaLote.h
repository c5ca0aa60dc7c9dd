#pragma once
#include "reports/CaixasProdutor.h"
#include <QList>
#include <QString>
#include <optional>

class QGroupBox;
class QPushButton;
class QWidget;

// What the link and move screens share: the producer and farm header, the bottom buttons, the lot
// choice and the message for animals that changed before a save.
namespace TelaLote {

// "Dados Principais": the producer and farm, filled by the chooser only.
struct Cabecalho : CaixasProdutor {
    QGroupBox* grpCabecalho = nullptr;

    QGroupBox* criar(QWidget* pai);
    // Runs the shared resets and opens the producer x farm chooser over certified farms; true when a row
    // was chosen, which then fills the boxes.
    bool escolher();
};

// "Salvar", "Novo!", "Cancelar", "Fechar" at the bottom right.
struct Botoes {
    QWidget* grpDB = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
    QWidget* criar(QWidget* pai);
};

struct LoteEscolhido {
    qint64 id = 0;
    QString numero;
    QString obs;
};

// The lot chooser over the lots of one producer and farm, leaving one lot out when `excluir` is not 0.
// The hand-over filters are set only while it is shown.
std::optional<LoteEscolhido> escolherLote(qint64 codProprietario, qint64 codPropriedade, qint64 excluir = 0);

// "Nada foi gravado" with the animals that changed since they were listed (the first ones, and how many
// more), `motivo` saying what may have changed.
QString textoAlterados(const QList<qint64>& numeros, const QString& motivo);

} // namespace TelaLote
