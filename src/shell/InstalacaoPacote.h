#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

// Hands a downloaded package to the system's installer with administrator rights through polkit:
// "pkexec apt-get install -y <package>". The package's path travels as one argument of the process, never
// through a shell. The installer runs beside the window, which stays responsive: its output arrives as it is
// written, and a time limit ends a run that never finishes.
class InstalacaoPacote : public QObject {
    Q_OBJECT
public:
    enum class Fim {
        Instalado,       // the installer ended with code 0
        Falhou,          // the installer ended with another code, or crashed
        Recusada,        // pkexec got no authorisation (126: the password window dismissed; 127: refused)
        TempoEsgotado,   // the time limit ran out and the run was stopped
        NaoIniciou,      // pkexec could not be started
    };
    struct Resultado {
        Fim fim = Fim::NaoIniciou;
        int codigo = -1;        // the exit code, when there was one
        QString saida;          // what the run wrote (its last kSaidaMaxima characters)
        bool continua = false;  // TempoEsgotado: the installer, running as administrator, could not be stopped
    };

    static constexpr int kTempoLimitePadraoMs = 30 * 60 * 1000;
    static constexpr qsizetype kSaidaMaxima = 256 * 1024;
    // How long a run told to stop at its time limit is given to end.
    static constexpr int kEsperaParadaMs = 5000;

    explicit InstalacaoPacote(QObject* parent = nullptr);
    ~InstalacaoPacote() override;

    // pkexec as the PATH finds it; empty when the system has none.
    static QString pkexec();
    // What pkexec is given: apt-get and its arguments, the package last.
    static QStringList argumentos(const QString& pacote);

    void setTempoLimiteMs(int ms) { m_tempoLimiteMs = ms; }
    int tempoLimiteMs() const { return m_tempoLimiteMs; }
    // Starts "programa apt-get install -y pacote" (programa: pkexec's path); `concluida` tells how it ended,
    // also when it could not start.
    void iniciar(const QString& programa, const QString& pacote);
    bool emAndamento() const;

Q_SIGNALS:
    void saida(const QString& texto);
    void concluida(const InstalacaoPacote::Resultado& resultado);

private:
    QPointer<QProcess> m_processo;
    QTimer* m_relogio;
    QTimer* m_parada;
    int m_tempoLimiteMs = kTempoLimitePadraoMs;
    bool m_esgotado = false;
    QString m_saida;

    void terminar(Fim fim, int codigo, bool continua = false);
};
