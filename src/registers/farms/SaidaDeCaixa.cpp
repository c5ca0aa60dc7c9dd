#include "SaidaDeCaixa.h"
#include <QEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

namespace {

class FiltroSaida : public QObject {
public:
    FiltroSaida(QWidget* box, std::function<void()> acao, bool imediato)
        : QObject(box), m_box(box), m_acao(std::move(acao)), m_imediato(imediato)
    {
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj != m_box || e->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason)
            return false;
        if (m_imediato)
            rodar();
        else
            QMetaObject::invokeMethod(this, [this] { rodar(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* m_box;
    std::function<void()> m_acao;
    bool m_imediato;
    bool m_rodando = false;

    void rodar()
    {
        if (m_rodando || !m_box->isEnabled() || !m_box->window()->isVisible())
            return;
        m_rodando = true;
        m_acao();
        m_rodando = false;
    }
};

} // namespace

namespace SaidaDeCaixa {

void aoSair(QWidget* box, std::function<void()> acao, bool imediato)
{
    box->installEventFilter(new FiltroSaida(box, std::move(acao), imediato));
}

} // namespace SaidaDeCaixa
