#pragma once
// One printed document: its template and what a run binds to it (datasets under the template's aliases,
// variables, objects shown or hidden). prepare() lays it out into pages.
#include "PreparedReport.h"
#include "ReportTemplate.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

class Dataset;

class Report {
public:
    // A template of the program's resources, read on first use.
    explicit Report(const QString& templateName);
    // A template given as it is.
    explicit Report(ReportTemplate layout);

    QString templateName() const { return m_templateName; }
    const ReportTemplate& layout() const;

    // Report name and description: the preview's title and the name of exported files.
    QString name;

    // The rows a template alias reads ("C" header, "A" animals, ...). The report reads them without moving
    // their current row; they must stay open while the report is prepared.
    void setDataset(const QString& alias, const Dataset* dataset);
    void clearDatasets() { m_datasets.clear(); }
    // A text the template reads as [Var.name].
    void setVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }
    // Shows or hides an object or a band by its name for this and later runs (a hidden band takes no room).
    void setVisible(const QString& objectOrBand, bool visible) { m_visible.insert(objectOrBand, visible); }
    bool isVisible(const QString& objectOrBand, bool byDefault = true) const
    {
        return m_visible.value(objectOrBand, byDefault);
    }

    // The records of a section that one page holds, each as tall as the first record lays out (the rows of a
    // form), on a page that begins with the page header and the section's header and ends above the page footer;
    // a count of records per page is not applied. 0 when the section has no records.
    int rowsPerPage(int section = 0) const;

    // Lays the report out. The print date and time ([Data], [Hora]) are those of `printedAt`
    // (now, when invalid). Throws ReportError for a template that does not fit its data.
    PreparedReport prepare(const QDateTime& printedAt = {}) const;

private:
    friend class ReportLayout;
    QString m_templateName;
    mutable std::shared_ptr<const ReportTemplate> m_layout;
    QHash<QString, const Dataset*> m_datasets;
    QHash<QString, QString> m_variables;
    QHash<QString, bool> m_visible;
};
