#pragma once
#include "core/BackupBanco.h"
#include <QDialog>
#include <functional>

class DBGrid;
class QPushButton;

// "Backup/Restauração": backups of the database packed into a ZIP the user places, the list of backups
// made (LOG_BACKUP), and the restore of one of them or of a ZIP or .fbk picked by hand. The engine's
// services run on a worker thread under a progress box; the database in use is replaced only by a
// complete restore, and every failure says why.
class Tfrm_BackupRestauracao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_BackupRestauracao(QWidget* parent = nullptr);

    QPushButton* btnBackup;
    QPushButton* btnRestaurar;
    DBGrid* GridBackup;

    void FormShow();
    void btnBackupClick();
    void btnRestaurarClick();
    void CarregarBackups();
    void RestaurarDeZip(const QString& arquivo);
    void RestaurarDeFbk(const QString& arquivo);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
    // Runs the work on a worker thread while a progress box shows its steps; its DbError comes back here.
    void emSegundoPlano(const QString& texto, const std::function<void(const BackupBanco::Aviso&)>& trabalho);
    QString pastaBackup() const;
};
