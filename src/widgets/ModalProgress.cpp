#include "ModalProgress.h"
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

ModalProgress::ModalProgress(QWidget* parent, const QString& title, const QString& text, bool cancelable)
    : m_box(std::make_unique<QProgressDialog>(parent))
{
    m_box->setObjectName("ModalProgress");
    m_box->setWindowTitle(title);
    m_box->setLabelText(text);
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->setAutoClose(false);
    m_box->setAutoReset(false);
    m_box->setMinimumDuration(0);
    m_box->setRange(0, 0);
    if (cancelable) {
        auto* botao = new QPushButton(QStringLiteral("Cancelar"), m_box.get());
        botao->setObjectName("btnCancelarProgresso");
        botao->setAccessibleName(QStringLiteral("Cancelar"));
        m_box->setCancelButton(botao);
        QObject::connect(m_box.get(), &QProgressDialog::canceled, [this] { m_canceled = true; });
    } else {
        m_box->setCancelButton(nullptr);
    }
    m_box->show();
    pump();
}

ModalProgress::~ModalProgress()
{
    m_box->hide();
}

void ModalProgress::step(int maximum, int position)
{
    const int max = std::max(1, maximum);
    if (m_box->maximum() != max)
        m_box->setRange(0, max);
    m_box->setValue(std::clamp(position, 0, max));
    pump();
}

void ModalProgress::setText(const QString& text)
{
    m_box->setLabelText(text);
    pump();
}

void ModalProgress::pump() { QCoreApplication::processEvents(); }
