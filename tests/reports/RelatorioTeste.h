#pragma once
// Helpers of the report tests: the text of prepared pages as the PDF export writes it, and a script for
// the print dialog.
#include "core/PdfText.h"
#include "reports/PreparedReport.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "widgets/ModalForms.h"
#include "widgets/PrintDialogs.h"
#include <QAbstractButton>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Texts in failure messages as they read.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[\"" << l.join("\", \"").toStdString() << "\"]"; }

// The lines of every page of the report written as PDF and read back, one list per page.
inline QList<QStringList> paginasPdf(const PreparedReport& r)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    QString erro;
    if (!ReportOutput::writePdf(r, path, &erro)) {
        ADD_FAILURE() << "PDF not written: " << erro.toStdString();
        return {};
    }
    PdfText pdf;
    if (!pdf.open(path)) {
        ADD_FAILURE() << "PDF not read: " << pdf.errorMessage().toStdString();
        return {};
    }
    QList<QStringList> pages;
    for (int i = 0; i < pdf.pageCount(); ++i)
        pages << pdf.pageLines(i);
    return pages;
}

// Every line of the report, page after page.
inline QStringList textoPdf(const PreparedReport& r)
{
    QStringList all;
    for (const QStringList& p : paginasPdf(r))
        all << p;
    return all;
}

// Answers the print dialog: each answer sets the printer up (or cancels with false).
class PrintScript {
public:
    using Answer = std::function<bool(QPrinter&)>;
    PrintScript()
    {
        PrintDialogs::setHandler([this](QPrinter& p) {
            ++m_shown;
            if (m_answers.empty()) {
                ADD_FAILURE() << "unexpected print dialog";
                return false;
            }
            Answer a = m_answers.front();
            m_answers.pop_front();
            return a(p);
        });
    }
    ~PrintScript() { PrintDialogs::setHandler({}); }
    // Prints into a PDF file, as choosing the print-to-file printer does.
    PrintScript& toFile(const QString& path)
    {
        m_answers.push_back([path](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            return true;
        });
        return *this;
    }
    PrintScript& cancel()
    {
        m_answers.push_back([](QPrinter&) { return false; });
        return *this;
    }
    int shown() const { return m_shown; }

private:
    std::deque<Answer> m_answers;
    int m_shown = 0;
};

// Answers the modal forms of report procedures as a user would: the copy dialog by clicking the scripted
// button (or pressing Esc), the preview by keeping the report it shows and closing it. Anything else, or a
// copy dialog nobody expected, fails the test.
class Visualizacoes {
public:
    Visualizacoes()
    {
        ModalForms::setHandler([this](QDialog* form) {
            const QString classe = QString::fromLatin1(form->metaObject()->className());
            m_formularios << classe;
            if (auto* preview = qobject_cast<ReportPreview*>(form)) {
                EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized) << "the preview opens maximised";
                relatorios.push_back(preview->report());
                guardarParaVer(*preview);
                titulos << preview->windowTitle();
                if (m_noPreview)
                    m_noPreview(preview);
                form->accept();
                return;
            }
            if (classe.startsWith("Tfrm_Vias_ERAS_") && !m_vias.empty()) {
                const QString botao = m_vias.front();
                m_vias.pop_front();
                if (botao.isEmpty()) {
                    QTest::keyClick(form, Qt::Key_Escape);
                } else if (auto* b = form->findChild<QAbstractButton*>(botao)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                } else {
                    ADD_FAILURE() << "no button " << botao.toStdString();
                    form->reject();
                }
                return;
            }
            if (!m_outros.empty()) {
                auto acao = m_outros.front();
                m_outros.pop_front();
                acao(form);
                return;
            }
            ADD_FAILURE() << "unexpected modal form " << classe.toStdString();
            form->reject();
        });
    }
    ~Visualizacoes() { ModalForms::setHandler({}); }

    // The next copy dialog: press this button ("btnViaCertificadora", "btnViaEras"), or Esc when empty.
    Visualizacoes& via(const QString& botao)
    {
        m_vias.push_back(botao);
        return *this;
    }
    // The next other form (a chooser, an input dialog): the action must close it.
    Visualizacoes& formulario(std::function<void(QDialog*)> acao)
    {
        m_outros.push_back(std::move(acao));
        return *this;
    }
    // Runs inside every preview before it closes (to drive its buttons).
    void noPreview(std::function<void(ReportPreview*)> f) { m_noPreview = std::move(f); }

    QStringList formularios() const { return m_formularios; }
    int viasPendentes() const { return int(m_vias.size()); }
    // The text of the last report shown, every line of every page; empty when none was shown.
    QStringList texto() const { return relatorios.empty() ? QStringList() : textoPdf(relatorios.back()); }
    QList<QStringList> paginas() const { return relatorios.empty() ? QList<QStringList>() : paginasPdf(relatorios.back()); }

    std::vector<PreparedReport> relatorios;
    QStringList titulos;

private:
    // With TELVA_RELATORIOS_VER set to a folder, every preview is also written there as PDF and its window as
    // PNG, so the documents can be looked at as a user would; a report shown again is numbered beside the first.
    static void guardarParaVer(ReportPreview& preview)
    {
        const QString pasta = qEnvironmentVariable("TELVA_RELATORIOS_VER");
        if (pasta.isEmpty())
            return;
        const QString base = pasta + "/" + ReportOutput::fileName(preview.report().name);
        QString nome = base;
        for (int n = 2; QFile::exists(nome + ".pdf"); ++n)
            nome = QStringLiteral("%1 (%2)").arg(base).arg(n);
        QString erro;
        ReportOutput::writePdf(preview.report(), nome + ".pdf", &erro);
        preview.resize(1280, 900);
        preview.grab().save(nome + ".png");
    }

    QStringList m_formularios;
    std::deque<QString> m_vias;
    std::deque<std::function<void(QDialog*)>> m_outros;
    std::function<void(ReportPreview*)> m_noPreview;
};

// The SISBOV numbers (15 digits beginning "105") of the lines, in order.
inline QStringList numerosDe(const QStringList& linhas)
{
    QStringList r;
    static const QRegularExpression numero("\\b105\\d{12}\\b");
    for (const QString& l : linhas)
        for (auto m = numero.globalMatch(l); m.hasNext();)
            r << m.next().captured();
    return r;
}

// True when a line holds the text.
inline bool temLinha(const QStringList& linhas, const QString& parte)
{
    for (const QString& l : linhas)
        if (l.contains(parte))
            return true;
    return false;
}
