/*
 * Builds a titled group of radio buttons whose ids are the items' indexes, optionally headed by a
 * bold check box that takes the place of the title. A user's click on a radio emits escolhido.
 * valor and definirValor map the checked id to and from the item text.
 */
#include "GrupoOpcoes.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

GrupoOpcoes::GrupoOpcoes(const QString& titulo, const QStringList& itens, bool comCaixa, QWidget* pai)
    : QGroupBox(comCaixa ? QString() : titulo, pai), m_itens(itens), m_grupo(new QButtonGroup(this))
{
    m_corpo = new QVBoxLayout(this);
    m_corpo->setContentsMargins(6, comCaixa ? 4 : 6, 6, 4);
    m_corpo->setSpacing(1);
    if (comCaixa) {
        m_caixa = new QCheckBox(titulo, this);
        QFont f = m_caixa->font();
        f.setBold(true);
        m_caixa->setFont(f);
        m_corpo->addWidget(m_caixa);
        connect(m_caixa, &QCheckBox::clicked, this, &GrupoOpcoes::caixaClicada);
    }
    setAccessibleName(titulo);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], this);
        m_grupo->addButton(r, i);
        m_corpo->addWidget(r);
    }
    connect(m_grupo, &QButtonGroup::idClicked, this, [this] { Q_EMIT escolhido(); });
}

bool GrupoOpcoes::marcado() const { return m_caixa && m_caixa->isChecked(); }

void GrupoOpcoes::marcar(bool on)
{
    if (m_caixa)
        m_caixa->setChecked(on);
}

QString GrupoOpcoes::valor() const
{
    const int i = indice();
    return i < 0 ? QString() : m_itens.at(i);
}

// Text not among the items gives index -1, which clears every choice.
void GrupoOpcoes::definirValor(const QString& texto) { definirIndice(int(m_itens.indexOf(texto))); }

int GrupoOpcoes::indice() const { return m_grupo->checkedId(); }

void GrupoOpcoes::definirIndice(int i)
{
    // The group's signals stay blocked for the whole change, both the setting and the clearing
    // below.
    const QSignalBlocker b(m_grupo);
    if (i >= 0 && i < m_itens.size()) {
        m_grupo->button(i)->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot lose its choice, so it is let go for a moment.
    m_grupo->setExclusive(false);
    for (QAbstractButton* r : m_grupo->buttons())
        r->setChecked(false);
    m_grupo->setExclusive(true);
}
