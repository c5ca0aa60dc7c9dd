#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QProcess;
class QTimer;

// Hands a downloaded package to the system's installer with administrator rights through polkit:
// "/usr/bin/pkexec <helper> <package> <size> <sha256>". The helper (telva-instalador, installed beside the
// program) copies the package into a folder only the administrator can write, checks the copy's size and
// digest, and installs that copy with apt-get (platform/InstaladorAuxiliar.h). Every program is run by its
// absolute path and the arguments travel as they are, never through a shell. The installer runs beside the
// window, which stays responsive: its output arrives as it is written (and with it whether it waits for another
// installation), and a time limit ends a run that never finishes.
class InstalacaoPacote : public QObject {
    Q_OBJECT
public:
    enum class Fim {
        Instalado,         // the installer ended with code 0
        Falhou,            // apt-get ended with another code, or the installer ended abnormally
        Recusada,          // pkexec: the password window was dismissed (126)
        SemAutorizacao,    // pkexec: not authorised, no authentication agent, or the helper not found (127)
        PacoteRecusado,    // the helper found the package changed, or no regular file of the user: nothing installed
        PacoteIlegivel,    // the user who asked may not read the package: nothing installed
        OutraInstalacao,   // another installation kept the package manager past the wait: nothing installed
        AuxiliarFalhou,    // the helper could not prepare the installation (its folder, the copy, its arguments)
        TempoEsgotado,     // the time limit ran out and the run was stopped
        NaoIniciou,        // pkexec could not be started
    };
    struct Resultado {
        Fim fim = Fim::NaoIniciou;
        int codigo = -1;        // the exit code, when there was one
        QString saida;          // what the run wrote (its last kSaidaMaxima characters)
        bool continua = false;  // TempoEsgotado: the installer, running as administrator, could not be stopped
    };

    // The programs of an installation, by absolute path.
    struct Programas {
        QString pkexec;
        QString auxiliar;   // the helper
        uint dono = 0;      // who must own the helper: the administrator
    };

    static constexpr int kTempoLimitePadraoMs = 30 * 60 * 1000;
    static constexpr qsizetype kSaidaMaxima = 256 * 1024;
    // How long a run told to stop at its time limit is given to end.
    static constexpr int kEsperaParadaMs = 5000;

    explicit InstalacaoPacote(QObject* parent = nullptr);
    ~InstalacaoPacote() override;

    // /usr/bin/pkexec and the helper beside this program, owned by the administrator, unless a test gave others.
    static Programas programas();
    // Tests give stand-ins here; std::nullopt gives the system's back.
    static void setProgramas(std::optional<Programas> programas);
    // Whether the helper may be run as administrator: a regular file (no link) that only its owner `dono` can
    // change, in folders that only `dono` or the administrator can change (or, like /tmp, only empty of what
    // is not theirs). When not, the reason in Portuguese.
    static bool auxiliarProtegido(const Programas& p, QString* motivo);
    // What pkexec is given: the helper and its arguments.
    static QStringList argumentos(const Programas& p, const QString& pacote, qint64 tamanho, const QByteArray& sha256);

    void setTempoLimiteMs(int ms) { m_tempoLimiteMs = ms; }
    int tempoLimiteMs() const { return m_tempoLimiteMs; }
    // Starts pkexec on the helper; `concluida` tells how it ended, also when it could not start.
    void iniciar(const Programas& p, const QString& pacote, qint64 tamanho, const QByteArray& sha256);
    bool emAndamento() const;

Q_SIGNALS:
    void saida(const QString& texto);
    // The installer waits for another installation to end (true), or no longer (false).
    void esperaOutraInstalacao(bool aguardando);
    void concluida(const InstalacaoPacote::Resultado& resultado);

private:
    QPointer<QProcess> m_processo;
    QTimer* m_relogio;
    QTimer* m_parada;
    int m_tempoLimiteMs = kTempoLimitePadraoMs;
    bool m_esgotado = false;
    QString m_saida;
    QString m_linha;   // the end of the output's last line, not yet ended

    void lerLinhas(const QString& texto);
    void terminar(Fim fim, int codigo, bool continua = false);
};
