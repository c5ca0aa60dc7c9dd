#pragma once
// The modal preview of a prepared report: one page at a time with zoom and page navigation, printing
// (print dialog first) and export to PDF and XLSX in the user's Desktop folder.
#include "PreparedReport.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportPageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const PreparedReport> report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return *m_report; }
    int page() const;                 // from 0
    void setPage(int page);
    double zoom() const;              // 1.0 = 100 %
    void setZoom(double zoom);

    // What the buttons do; each returns true when the file was written or the pages were sent.
    bool imprimir();
    bool exportarPdf();
    bool exportarPlanilha();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<const PreparedReport> m_report;
    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pagina;
    QLabel* m_total;
    QComboBox* m_zoom;
    QToolButton* m_anterior;
    QToolButton* m_proxima;
    QToolButton* m_primeira;
    QToolButton* m_ultima;
    QToolButton* botao(const QString& objectName, const QString& text, const QString& tip);
    void atualizarNavegacao();
    void abrir(const QString& path);
    QString nomeArquivo(const QString& extensao) const;
};
