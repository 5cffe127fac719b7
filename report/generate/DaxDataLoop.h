// The data loop the report page and a sub data band share (private to report/generate): open
// the data, move on to the next record the filter accepts, finish. A loop runs over its
// owner's events when the application drives the data, else over its data source's dataset.
#pragma once

#include "DaxReportPage.h"

#include "report/core/DaxDataSet.h"

// What tells the page's loop from a sub data band's.
struct TDaxDataLoopRules {
    // Without a dataset the page's loop fails (error 56400); a sub data band just has no data.
    bool MissingDataSetIsError = false;
    // A sub data band's single record needs a dataset that is not at its end; the page's
    // takes the current record as it stands.
    bool SingleRecordNeedsRecord = false;
    // Where the page counts the records moved past and the records there are (for its
    // progress); nil where the loop does not count. CountRecords asks the dataset its count.
    int* Skipped = nullptr;
    int* Count = nullptr;
    bool CountRecords = false;
};

// Owner has DataFinished, DataSource, DataRange, CloseDataSet, the OnDataStart, OnDataSkip and
// OnDataFinish events, and (as a friend of this) its filter Accepted() and AfterSkip().
struct TDaxDataLoop {
    // Opens the data and reaches the first accepted record; `skip` is the owner's own skip.
    // `page` opens the dataset for the run (and closes it again when the run ends).
    template <class Owner, class Skip>
    static void Open(Owner& o, TDaxReportPage* page, const TDaxDataLoopRules& rules, Skip skip)
    {
        o.DataFinished = false;
        try {
            if (o.OnDataStart) {
                o.OnDataStart(o);
                AcceptOrSkip(o, skip);
                return;
            }
            TDaxDataSet* ds = o.DataSource ? o.DataSource->DataSet() : nullptr;
            if (!ds) {
                o.DataFinished = true;
                if (rules.MissingDataSetIsError) DaxError(56400, &o);
                return;
            }
            if (page) page->OpenDataSource(o.DataSource);
            if (o.DataRange == drSingleRecord) {
                if (rules.Skipped) *rules.Skipped = 1;
                if (rules.Count) *rules.Count = 1;
                o.DataFinished = (rules.SingleRecordNeedsRecord && ds->Eof()) || !o.Accepted();
                if (!o.DataFinished) o.AfterSkip();
                return;
            }
            if (rules.Count && rules.CountRecords) *rules.Count = ds->RecordCount();
            ds->First();
            o.DataFinished = ds->Eof();
            AcceptOrSkip(o, skip);
        } catch (...) {
            o.DataFinished = true;
            HandleException(&o);
        }
    }

    // Moves on to the next record the filter accepts; the data finishes when there is none.
    template <class Owner>
    static void Skip(Owner& o, const TDaxDataLoopRules& rules)
    {
        int uncounted = 0;
        int& skipped = rules.Skipped ? *rules.Skipped : uncounted;
        try {
            if (o.OnDataSkip) {
                do {
                    o.OnDataSkip(o);
                    ++skipped;
                } while (!o.DataFinished && !o.Accepted());
                if (!o.DataFinished) o.AfterSkip();
            } else if (TDaxDataSet* ds = o.DataSource ? o.DataSource->DataSet() : nullptr) {
                if (o.DataRange == drSingleRecord) {
                    o.DataFinished = true;
                } else {
                    o.DataFinished = NextAccepted(o, *ds, skipped);
                    if (!o.DataFinished) o.AfterSkip();
                }
            } else {
                // Data started by the application but never skipped by it: nothing can move on.
                o.DataFinished = true;
            }
        } catch (...) {
            // A failing skip ends the data: the record it left behind is not to be printed again.
            o.DataFinished = true;
            HandleException(&o);
        }
        ProcessMessages();
    }

    // Ends the data: the owner's event, or the dataset closed when the owner asks for it.
    template <class Owner>
    static void Finish(Owner& o)
    {
        try {
            if (o.OnDataFinish)
                o.OnDataFinish(o);
            else if (o.CloseDataSet && o.DataSource && o.DataSource->DataSet())
                o.DataSource->DataSet()->Close();
        } catch (...) {
            HandleException(&o);
        }
    }

private:
    // After a record was reached: the after-skip event when the filter accepts it, else the
    // next record. Nothing once the data has finished.
    template <class Owner, class Skip>
    static void AcceptOrSkip(Owner& o, Skip skip)
    {
        if (o.DataFinished) return;
        if (o.Accepted())
            o.AfterSkip();
        else
            skip();
    }

    // Moves the dataset on past the records the filter rejects, counting each move; true when
    // it ran out.
    template <class Owner>
    static bool NextAccepted(Owner& o, TDaxDataSet& ds, int& moves)
    {
        do {
            ds.Next();
            ++moves;
        } while (!ds.Eof() && !o.Accepted());
        return ds.Eof();
    }
};
