#include "CaixasUFMunicipio.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

QStringList municipiosDoEstado(const QString& uf)
{
    QStringList out;
    if (!DM || uf.isEmpty())
        return out;
    Dataset* q = DM->QryMunicipios;
    q->close();
    q->setParam("uf", uf);
    q->open();
    for (q->first(); !q->eof(); q->next())
        out << q->fieldByName("MUNICIPIO").asString();
    q->close();
    return out;
}

const QStringList& CaixasUFMunicipio::estados()
{
    static const QStringList e = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                  "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return e;
}

CaixasUFMunicipio::CaixasUFMunicipio(QComboBox* BoxUF, QComboBox* BoxMunicipio, QObject* parent)
    : QObject(parent ? parent : BoxUF), m_uf(BoxUF), m_mun(BoxMunicipio)
{
    m_uf->clear();
    m_uf->addItems(estados());
    m_uf->setCurrentIndex(-1);
    Caixas::maiusculas(m_mun, 80);
    // Screens label these boxes "UF" and "Município"; a screen reader needs the names either way.
    Caixas::nomearSeFaltar(m_uf, QStringLiteral("UF"));
    Caixas::nomearSeFaltar(m_mun, QStringLiteral("Município"));
    m_mun->setCurrentIndex(-1);
    m_mun->setEditText({});
    m_uf->installEventFilter(this);
    connect(m_uf, &QComboBox::currentIndexChanged, this, [this] {
        if (m_carregando)
            return;
        // Letters typed into the closed list choose as they go ("M" then "S"): the focus stays until
        // the user leaves the box; a choice from the open list moves it on at once.
        const bool digitando = m_letraDigitada;
        preencherMunicipios();
        if (!digitando)   // after the list has closed, or it takes the focus back
            QTimer::singleShot(0, m_mun, [m = m_mun] { m->setFocus(); });
    });
}

bool CaixasUFMunicipio::eventFilter(QObject* o, QEvent* e)
{
    // A letter typed into the closed list (not a choice from the open list).
    if (e->type() == QEvent::KeyPress && o == m_uf && !static_cast<QKeyEvent*>(e)->text().trimmed().isEmpty()) {
        m_letraDigitada = true;
        QTimer::singleShot(0, this, [this] { m_letraDigitada = false; });
    }
    return QObject::eventFilter(o, e);
}

void CaixasUFMunicipio::preencherMunicipios()
{
    m_mun->clear();
    m_mun->addItems(municipiosDoEstado(m_uf->currentText()));
    m_mun->setCurrentIndex(-1);
    m_mun->setEditText({});
}

void CaixasUFMunicipio::BoxUFChange()
{
    preencherMunicipios();
    m_mun->setFocus();
}

void CaixasUFMunicipio::definir(const QString& uf, const QString& cidade)
{
    m_carregando = true;
    m_uf->setCurrentIndex(m_uf->findText(uf, Qt::MatchExactly));
    m_carregando = false;
    m_mun->clear();
    m_mun->addItems(municipiosDoEstado(m_uf->currentText()));
    const int i = m_mun->findText(cidade, Qt::MatchExactly);
    m_mun->setCurrentIndex(i);
    if (i < 0)
        m_mun->setEditText({});
}

void CaixasUFMunicipio::limpar()
{
    m_carregando = true;
    m_uf->setCurrentIndex(-1);
    m_carregando = false;
    m_mun->clear();
    m_mun->setEditText({});
}
