#pragma once
#include "QuadrosBalanca.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <unordered_map>

class QTimer;

// The one queue between the devices (and the keys of the page "Coleta") and the entry of the collection window:
// scale weights, chip readings, numbers and weights typed, F8. Whoever reads something hands it here; the entry
// handles one reading at a time, from the number lookup through the chooser, the dialogs and the questions to
// the end of the write.
//
// A reading waits, and is handled later in the order it came, while anything holds the queue: another reading
// under way, a context operation of the window (Retencao), any message, question or dialog shown on top of the
// window (OperatorWait), an open popup menu, or a list being imported. So no reading ever lands inside something
// the operator is being asked about.
//
// Readings keep the order in which they arrived on their lines (each carries the moment its port's thread read
// it, and a reading assembled from several chunks the moment of its first digit), whatever order the window gets
// round to them in; the readings of one chunk of a line are queued together, before any of them is handled, and
// what arrives while a reading of another line is still being assembled waits for it.
//
// Each reading is stamped when it arrives with what it was read with: the reading under way (its turn), or else
// the row selected in the grid. A scale's weight that follows a chip or a number still waiting in the queue, or
// still being assembled, is that reading's instead (at the chute an animal is read, then weighed): each such reading has its turn reserved
// when it is queued. The entry resolves a reading by its stamp, never by where the cursor stands later: a weight
// read with an animal is that animal's, on its row when it was stored, on no row when it was not. And each
// device's readings carry its generation: a device that goes away or is set up again forgets whatever of it
// still waits.
class FilaLeituras : public QObject {
    Q_OBJECT
public:
    enum class Origem { Balanca, Leitor, Teclado };

    struct Leitura {
        enum class Tipo {
            Peso,              // a weight of the scale (`peso`, `estavel`, `modelo`)
            QuadroDescartado,  // a broken frame of a scale whose weight waits for F8: the weight it may replace goes
                               // (`peso`: the frames dropped so far)
            Chip,              // a chip read (`texto`, its 15 digits; `vinculo`: read in linking mode)
            ChipIncompleto,    // a reading that is no chip (`texto` as read; `juntos`: chips run together)
            Numero,            // a number typed and confirmed (`texto`); `comPeso`: with the weight typed (`texto2`)
            PesoDigitado,      // a weight typed with no number (`texto`): the selected row's
            F8,                // F8 on a scale whose weight waits for it
        };
        Tipo tipo = Tipo::Numero;
        int peso = 0;
        bool estavel = true;
        QuadrosBalanca::Modelo modelo = QuadrosBalanca::Modelo::Nenhum;
        QString texto;
        QString texto2;
        bool vinculo = false;
        bool juntos = false;
        bool comPeso = false;

        // When it arrived on its line (SerialLink::agoraMs; -1: when it reaches the queue).
        qint64 chegada = -1;

        // Stamped when it arrives.
        quint64 vez = 0;      // the reading it goes with: the one under way then, or the chip or number it
                              // follows in the queue (0: none)
        qint64 linha = 0;     // the grid's selected row then (0: none)
        int geracao = 0;      // its device's generation
        quint64 propria = 0;  // a chip or number: its own turn, reserved when it was queued

        Origem origem() const;
        // Whether it names an animal (a chip, an incomplete chip, a number): the scale's weights after it are its.
        bool identifica() const;
        // Whether it is a weight of the scale that goes with the animal read before it.
        bool daBalanca() const;
        // The reading as the operator knows it ("o chip 982…", "o peso de 377 kg"), for the status line.
        QString descricao() const;
    };
    using Tratador = std::function<void(const Leitura&)>;

    // `janela`: the window whose readings these are; what it is asked on top of it holds the queue.
    explicit FilaLeituras(QWidget* janela = nullptr, QObject* parent = nullptr);
    ~FilaLeituras() override;

    // Who handles each reading in its turn (the entry).
    void definirTratador(Tratador t) { m_tratador = std::move(t); }
    // `retida`: while it holds (a list being imported), nothing waiting is handled; it is tried again shortly.
    void definirRetida(std::function<bool()> retida) { m_retida = std::move(retida); }
    // The grid's selected row, for the stamp.
    void definirLinhaSelecionada(std::function<qint64()> f) { m_linhaSelecionada = std::move(f); }
    // Whether a device's thread has read bytes that have not reached the queue yet: they may have arrived before
    // what is about to be handled, so it waits for them, at most kEsperaVooMs.
    void definirEmVoo(std::function<bool()> f) { m_emVoo = std::move(f); }
    // When the first digit of a reading still being assembled from its line arrived (-1: none is): a reading of
    // another line that arrived after it waits for it, and a weight among them goes with it. It ends at its own
    // end, a pause of its line (when its last bytes came) or its line closing.
    void definirEmMontagem(std::function<qint64()> f) { m_emMontagem = std::move(f); }

    // Stamps the reading and handles it now when nothing holds the queue, else after what waits before it.
    // A scale's weight that waits with the same stamp is replaced by a newer one of the same or a higher rank
    // (a settled weight outranks a moving one): handling both in order would leave the same weight behind.
    void receber(Leitura l);
    // The readings of one chunk of a line, in their order: all are queued before the first is handled.
    void receber(QList<Leitura> leituras);

    // Marks the span of one reading's handling, its turn (nested spans count as one); what waits is handled when
    // the outermost ends.
    class Vez {
    public:
        // `reservada`: the turn a queued reading reserved (0: a new one).
        explicit Vez(FilaLeituras& f, quint64 reservada = 0);
        ~Vez();
        Vez(const Vez&) = delete;
        Vez& operator=(const Vez&) = delete;

    private:
        FilaLeituras& m_f;
    };
    // Marks the span of an operation of the window on a row (a context menu's entry with its dialogs and
    // questions): readings wait for its end.
    class Retencao {
    public:
        explicit Retencao(FilaLeituras& f);
        ~Retencao();
        Retencao(const Retencao&) = delete;
        Retencao& operator=(const Retencao&) = delete;

    private:
        QPointer<FilaLeituras> m_f;
    };

    // The turn under way (0: none).
    quint64 vezAtual() const { return m_profundidade > 0 ? m_vez : 0; }
    // The animal the turn under way was about: the row it wrote or weighed.
    void anotar(qint64 idLinha);
    // What a turn was about: the row it wrote or weighed; 0 when it wrote nothing.
    qint64 desfecho(quint64 vez) const;

    // A device went away or was set up again: what of it waits is dropped (and told through `esquecida`), and its
    // later readings are its new generation's.
    void esquecer(Origem origem);
    int geracao(Origem origem) const { return m_geracoes[size_t(origem)]; }

    bool ocupada() const { return m_profundidade > 0; }
    // Whether anything holds the queue now besides a turn under way.
    bool retida() const;
    int pendentes() const { return int(m_fila.size()); }
    // Readings dropped because too many waited (the scale's weights that replace each other do not count).
    int descartadas() const { return m_descartadas; }
    // Forgets what waits (the window closed its collection).
    void limpar();

    // How many readings may wait at once; a reader or a scale gone wild cannot grow the queue without end.
    static constexpr int kMaximo = 256;
    // The longest a reading waits for bytes another line read before it but has not handed over yet.
    static constexpr int kEsperaVooMs = 50;
    // How often a reading waiting for one still being assembled looks whether it has ended.
    static constexpr int kOlharMontagemMs = 10;

Q_SIGNALS:
    // Readings were dropped since the last time (the count so far).
    void descartou(int total);
    // A device's readings were forgotten (it went away or was set up again); `perdidas`: those that waited.
    void esquecida(FilaLeituras::Origem origem, const QList<FilaLeituras::Leitura>& perdidas);
    // A reading's handling failed with an error: it was not read (`motivo` says why, in Portuguese).
    void falhou(const FilaLeituras::Leitura& leitura, const QString& motivo);

private:
    QPointer<QWidget> m_janela;
    std::deque<Leitura> m_fila;
    int m_profundidade = 0;
    int m_retencoes = 0;
    bool m_tratando = false;
    bool m_agendada = false;
    quint64 m_vez = 0;
    quint64 m_ultimaVez = 0;
    std::unordered_map<quint64, qint64> m_desfechos;
    std::array<int, 3> m_geracoes{};
    int m_descartadas = 0;
    int m_avisadas = 0;
    Tratador m_tratador;
    std::function<bool()> m_retida;
    std::function<qint64()> m_linhaSelecionada;
    std::function<bool()> m_emVoo;
    std::function<qint64()> m_emMontagem;
    qint64 m_vooDesde = -1;
    QTimer* m_tentarDeNovo;
    QTimer* m_voo;

    bool segura() const { return ocupada() || m_tratando || retida(); }
    // Whether what is next must wait for bytes of another line still on their way to the queue.
    bool esperarVoo();
    // Whether `l` arrived after the first bytes of a reading of another line still being assembled.
    bool esperaMontagem(const Leitura& l) const;
    // Stamps a reading that will wait and puts it in its place by its arrival; false when the queue is full.
    bool enfileirar(Leitura l, bool importando);
    // Handles one reading; a failure is told (falhou), never thrown past the queue.
    void tratar(const Leitura& l);
    void tratarPendentes();
    void agendar();
};
