#pragma once
#include "CadastroColeta.h"
#include "FiltrosColeta.h"
#include <QObject>
#include <QString>

class FilaLeituras;
class Tfrm_ColetaCompleta;

// Reading animals into the open collection from the number, weight and chip boxes: the number entry
// (ProcurarNumero) and the insertion every way of reading an animal ends in (InserirAnimal), with the
// collection's filters, the spoken alerts and the collection dialogs. The writes are InsercaoColeta's; this
// unit asks, tells and moves the focus.
//
// An insertion asks everything first (the registration dialog and "Dados do Animal" only gather values), then
// writes in one short transaction: no transaction is open while the operator is asked. What the devices read
// and what is typed meanwhile waits in `fila` and is handled after the insertion, in order.
class EntradaColeta : public QObject {
    Q_OBJECT
public:
    explicit EntradaColeta(Tfrm_ColetaCompleta* janela);

    // The readings of the devices and the typed entries, one at a time.
    FilaLeituras* fila;

    // What became of one reading.
    enum class Desfecho {
        Inserida,       // a row was written
        PesoGravado,    // the weight went to the selected row
        NaoEncontrado,  // no animal of the base has this number
        Invalido,       // not a number the entry understands
        JaNaColeta,     // the animal is already in the collection
        OutraFazenda,   // the animal belongs to another farm or producer
        NaoVivo,        // the animal is dead, slaughtered or replaced
        Recusada,       // the operator (or a filter, or a declined dialog) refused it; nothing was written
                        // (a filter's refusal names the filters in `motivo`)
        Falhou,         // the database refused the write; nothing was written
    };
    struct Insercao {
        Desfecho desfecho = Desfecho::Recusada;
        qint64 idLinha = 0;   // the row written (or weighed)
        QString motivo;       // what was (or, during a list import, would have been) told
        explicit operator bool() const { return desfecho == Desfecho::Inserida || desfecho == Desfecho::PesoGravado; }
    };

    // The number box's text to one animal of the collection's farm, then InserirAnimal with the weight box.
    Insercao ProcurarNumero();
    // Inserts the animal the lookup (QryBuscaPorSisbov) is positioned on, with the weight and the chip read.
    // With no number and no chip, the weight goes to the row selected in the grid instead. During a list
    // import (DM_Coleta->ProcessandoLista) nothing is asked but the filters' questions, refusals are returned
    // rather than shown, an animal that is not alive is refused (NaoVivo), and nothing is re-read after the write.
    Insercao InserirAnimal(const QString& numero, const QString& peso, const QString& chip);
    // Whether the last number or weight handled wrote anything (a weight that waited for it goes with it).
    bool UltimaGravou() const { return m_ultimaGravou; }

    // The grid's colours and its menu by the selected row (wired once by the window).
    void ligarGrade();
    void GridAnimaisColetaColEnter();

    // Keys and focus of the page "Coleta".
    void edtNumeroSisbovEnter();
    void edtPesoEnter();
    void edtPesoExit();
    void GridAnimaisColetaEnter();

private:
    Tfrm_ColetaCompleta* m_janela;
    bool m_ultimaGravou = true;

    Insercao procurarNumero();
    Insercao inserirAnimal(const QString& numero, const QString& peso, const QString& chip);
    Insercao lembrar(const Insercao& r)
    {
        m_ultimaGravou = bool(r);
        return r;
    }

    Insercao recusar(Desfecho d, const QString& motivo, bool mostrar = true);
    Insercao naoEncontrado();
    Insercao numeroInvalido(const QString& texto);
    Insercao procurarTexto(const QString& texto, const QString& fazenda, const QVariantMap& parametros);
    Insercao procurarCurto(const QString& digitos, const QString& fazenda, QVariantMap parametros);
    Insercao procurar15(const QString& digitos, const QString& fazenda, QVariantMap parametros);
    // The lookup on more than one animal: the operator picks one (false when the chooser was escaped).
    bool escolher();
    Insercao gravarPeso(const QString& peso);
    // The filters that refused the animal after their questions, in their order (none: it passed).
    QList<FiltrosColeta::Filtro> filtrosQueRecusaram();
    // The lookup's row as the registration gathered will leave the animal, for "Dados do Animal", the filters
    // and the row's values; written only with the row.
    void mostrarRegistro(const CadastroColeta::Registro& r);
    void falarAlertas();
    void verificarCarga();
    // `registrado`: the animal was registered on its stock number with its row (which is then told).
    void depoisDeInserir(qint64 idLinha, bool cadastrado, bool registrado);
    // After a write that failed: the collection, the grid and the status as the database holds them.
    void lerDeNovo();
    // Speaks a word of the number entry when "Alertas Sonoros" and "Animal não Encontrado" are both ticked.
    void falarSeNaoEncontrado(const QString& palavra);
    void focarNumero();
};
