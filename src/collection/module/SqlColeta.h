#pragma once
#include <QString>

// The fixed statements of the collection data module's datasets. Each takes its parameters from its master's
// current row (the parameter named as the master's field), so a dataset only needs to be opened.
namespace SqlColeta {

QString coleta();                  // COLETA: the row with its farm and producer names
QString cadastro();                // CADASTROS of the collection
QString cadastroAnimais();         // CADASTROS_ANIMAIS of a registration batch
QString cadastrosAnimaisGrid();    // the collection rows of the animals of the collection's registration batch
QString alteracao();               // ALTERACOES of the collection
QString alteracaoAnimais();        // ALTERACOES_ANIMAIS of a change batch
QString alteracaoAnimaisGrid();    // the collection's changes with ages before and after
QString reidentificacao();         // REIDENTIFICACAO of the collection
QString reidentificados();         // REIDENTIFICACAO_ANIMAIS of a re-identification batch
QString reidentificadosGrid();     // the same with the old and the new number's data
QString animalReidentificado();    // the ANIMAIS row of an old number
QString extratos();                // EXTRATOS of the collection's farm and producer
QString extratosAnimais();         // EXTRATOS_ANIMAIS of an extract
QString buscaPorRfid();            // active links of a chip
QString rfidSisbov();              // active links of a number
QString lotes();                   // active lots of the farm and producer with their living animals
QString lotesFaixas();             // weight ranges of a lot
QString novoLote();                // active lots of the farm and producer
QString novoLoteFaixas();          // weight ranges of a lot, by their end
QString novoRaca();                // LISTA_RACA
QString novoTipoEntrada();         // LISTA_TIPO_ENTRADA
QString solicitacoes();            // the tag request of a stock number

} // namespace SqlColeta
