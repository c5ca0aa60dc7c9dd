#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>

class ConsultaAnimaisRegistro;
class DBGrid;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
struct RetornoConsultarDadosAnimal;
namespace WebAccess {
struct Falha;
}

// "Consulta Animal": asks the registry's web service for the data of each number of a pasted list and
// shows the answers in a grid that can be exported. Reads and writes nothing of the local database. The
// numbers are asked a few at a time while the window stays usable; "Cancelar" stops the query.
class Tfrm_AnimaisConsultaOFF : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisConsultaOFF(QWidget* parent = nullptr);
    ~Tfrm_AnimaisConsultaOFF() override;

    QPlainTextEdit* MemoLista;
    QPushButton* btnExportar;      // "Buscar"
    QPushButton* btnCancelar;
    QProgressBar* Progresso;
    QLabel* lblSituacao;
    DBGrid* GridAnimais;
    QPushButton* btnExcelAnimais;

    void btnExportarClick();
    void btnCancelarClick();
    void btnExcelAnimaisClick();
    void FormClose();
    bool consultando() const;

    void done(int r) override;

private:
    QPointer<ConsultaAnimaisRegistro> m_consulta;
    QHash<qint64, QString> m_erros;   // the registry's errors of the numbers not found
    int m_encontrados = 0;
    int m_naoEncontrados = 0;
    bool m_fechado = false;

    void respondida(const QString& numero, const RetornoConsultarDadosAnimal& r);
    void terminada(const WebAccess::Falha& falha);
    void emAndamento(bool sim);
};
