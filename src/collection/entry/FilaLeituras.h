#pragma once
#include <QObject>
#include <deque>
#include <functional>

class QTimer;

// What reaches the collection window while an animal is being read into it: scale weights, chip readings and
// numbers typed. One reading is handled at a time, from the number lookup through the chooser, the dialogs and
// the questions to the end of the write; whatever arrives meanwhile (a nested event loop of a dialog or a
// question delivers it) waits here and is handled after, in the order it arrived. So no reading ever lands
// inside another one's questions, and the write of one never waits for the operator's answer to another.
class FilaLeituras : public QObject {
    Q_OBJECT
public:
    enum class Tipo {
        Balanca,    // a weight of the scale: only the newest of several in a row matters
        Chip,       // a chip read
        Digitado,   // a number or weight typed and confirmed
    };

    // `retida`: while it holds (a list being imported), nothing waiting is handled; it is tried again shortly.
    explicit FilaLeituras(std::function<bool()> retida = {}, QObject* parent = nullptr);
    ~FilaLeituras() override;

    // Runs `tarefa` now when nothing is under way, else after what is under way and what waits before it.
    // A scale's weight that waits is replaced by a newer one of the same or a higher `nivel` (a settled
    // weight outranks a moving one): handling both in order would leave the same weight behind.
    void executar(Tipo tipo, std::function<void()> tarefa, int nivel = 0);

    // Marks the span of one reading's handling (nested spans count as one); what waits is handled when the
    // outermost ends.
    class Vez {
    public:
        explicit Vez(FilaLeituras& f);
        ~Vez();
        Vez(const Vez&) = delete;
        Vez& operator=(const Vez&) = delete;

    private:
        FilaLeituras& m_f;
    };

    bool ocupada() const { return m_profundidade > 0; }
    int pendentes() const { return int(m_fila.size()); }
    // Readings dropped because too many waited (the scale's weights that replace each other do not count).
    int descartadas() const { return m_descartadas; }
    // Forgets what waits (the window closed its collection).
    void limpar();

    // How many readings may wait at once; a reader or a scale gone wild cannot grow the queue without end.
    static constexpr int kMaximo = 256;

Q_SIGNALS:
    // Readings were dropped since the last time (the count so far).
    void descartou(int total);

private:
    struct Pendente {
        Tipo tipo;
        std::function<void()> tarefa;
        int nivel = 0;
    };
    std::deque<Pendente> m_fila;
    int m_profundidade = 0;
    bool m_tratando = false;
    int m_descartadas = 0;
    int m_avisadas = 0;
    std::function<bool()> m_retida;
    QTimer* m_tentarDeNovo;

    void tratarPendentes();
};
