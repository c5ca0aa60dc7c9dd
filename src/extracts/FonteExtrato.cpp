/*
 * Decides from the two boxes whether an extract is read from a file or downloaded by farm
 * identifier, explaining every refusal in a message box and returning Nenhuma.
 */
#include "FonteExtrato.h"
#include "widgets/Prompt.h"
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace FonteExtrato {

Fonte escolher(QWidget* tela, const QString& titulo, const QString& arquivo, const QString& idSisbov,
               QWidget* focoSemFonte)
{
    if (!arquivo.isEmpty() && !idSisbov.isEmpty()) {
        Prompt::warning(titulo,
                        QStringLiteral("Decida se deseja importar o Arquivo que foi informado ou o IDSisbov:\r\n\r\n"
                                       "Apague o ID Sisbov para Importar o Arquivo.\r\n\r\nDê 2 Cliques em cima do nome "
                                       "do arquivo para Limpar. Assim Buscará pelo ID Sisbov."),
                        tela);
        return Fonte::Nenhuma;
    }
    if (arquivo.isEmpty() && idSisbov.isEmpty()) {
        if (focoSemFonte)
            focoSemFonte->setFocus();
        Prompt::error(titulo, QStringLiteral("Nenhuma opção de Conversão foi informada."), tela);
        return Fonte::Nenhuma;
    }
    // Both boxes empty was rejected above, so an empty file name here means the identifier is
    // filled. The identifier's text is not checked.
    if (arquivo.isEmpty())
        return Fonte::Download;
    // isFile is false for a missing path and for a directory alike.
    if (!QFileInfo(arquivo).isFile()) {
        Prompt::error(titulo, QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(QDir::toNativeSeparators(arquivo)),
                      tela);
        return Fonte::Nenhuma;
    }
    return Fonte::Arquivo;
}

} // namespace FonteExtrato
