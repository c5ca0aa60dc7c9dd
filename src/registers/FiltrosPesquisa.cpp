#include "FiltrosPesquisa.h"
#include "FaixaSisbov.h"
#include "data/Dataset.h"
#include "widgets/Prompt.h"
#include <QLineEdit>

void FiltrosPesquisa::se(const QLineEdit* caixa, const QString& linha, const QString& parametro, const QVariant& valor)
{
    if (!caixa || caixa->text().trimmed().isEmpty())
        return;
    m_q.addSql(linha);
    m_valores.insert(parametro, valor);
}

void FiltrosPesquisa::produtorPropriedade(const QLineEdit* nProprietario, const QLineEdit* proprietario,
                                          const QLineEdit* nPropriedade, const QLineEdit* idSisbov,
                                          const QLineEdit* propriedade)
{
    auto texto = [](const QLineEdit* e) { return e ? e->text() : QString(); };
    se(nProprietario, "      and pt.COD_PROPRIETARIO = :PROPRIETARIO", "PROPRIETARIO", texto(nProprietario).toLongLong());
    se(proprietario, "      and pt.NOME_PRO like :NOME_PRO", "NOME_PRO", "%" + texto(proprietario) + "%");
    se(nPropriedade, "      and pr.COD_PROPRIEDADE = :PROPRIEDADE", "PROPRIEDADE", texto(nPropriedade).toLongLong());
    se(idSisbov, "      and pr.ID_SISBOV = :ID_SISBOV", "ID_SISBOV", texto(idSisbov).toLongLong());
    se(propriedade, "      and pr.RAZAO_SOCIAL like :RAZAO_SOCIAL", "RAZAO_SOCIAL", "%" + texto(propriedade) + "%");
}

bool FiltrosPesquisa::faixa(QLineEdit* inicial, QLineEdit* final_, const QString& alias,
                            const std::function<QString(const QString&)>& envolver)
{
    if (inicial->text().trimmed().isEmpty() || final_->text().trimmed().isEmpty())
        return true;
    const FaixaSisbov::Condicao c = FaixaSisbov::condicao(alias, inicial->text(), final_->text());
    if (!c.ok) {
        QWidget* tela = inicial->window();
        Prompt::error(tela ? tela->windowTitle() : QString(), c.erro, tela);
        return false;
    }
    if (c.trocou) {
        inicial->setText(c.inicial);
        final_->setText(c.final_);
    }
    m_q.addSql(envolver(c.linha));
    m_valores.insert(c.params);
    return true;
}

void FiltrosPesquisa::aplicar()
{
    for (auto it = m_valores.begin(); it != m_valores.end(); ++it)
        m_q.setParam(it.key(), it.value());
}
