// The conference-record store: the past conferences of an account and their
// members, in a file opened with the password its parameters give
// ("Password"). The conference server keeps each conference that ends for
// the account that created it; Update takes those of the store's own
// "AccountNumber" in. Every change is on disk when its call returns;
// Commit tells the store's subscribers when rows went since the last one.
//
// Rows, as Query, GetRecord and GetMembers give them, with their columns
// named by text (Data(row, "caller")) or by number (their order here):
//   a record     _id (VT_I4), caller (VT_BSTR), time (VT_R8, an automation
//                date), duration (VT_DATE, the length as a time of day),
//                desc (VT_BSTR, the subject)
//   a member     _id (VT_I4), record (VT_I4, the record's _id), callee
//                (VT_BSTR), joinTime (VT_R8), departTime (VT_R8), cause
//                (VT_BSTR, a ZOPH_CTC_DEPART_CAUSE or the text it was
//                seeded with)
#pragma once

#include "zoph/common.h"

COM_INTERFACE(IZophConfLog, "6EDA94EA-68CB-435B-B928-78BCCC447954") : public IDispatch
{
    // "Password", "AccountNumber" (whose ended conferences Update takes
    // in), and whatever else the client keeps there.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    // Opens the store at `path`, or makes it (its folder too, one level,
    // when that is missing).
    virtual HRESULT raw_Open(BSTR path) = 0;
    virtual HRESULT raw_Prepare(LONG timeoutMs) = 0;
    virtual HRESULT raw_IsOpen(VARIANT_BOOL* open) = 0;
    // The records ordered by the column of that name ("" by _id), from
    // `first`, at most `count` (-1: all) and never more than 65536. The
    // filter must be empty.
    virtual HRESULT raw_Query(BSTR filter, BSTR column, VARIANT_BOOL ascending, LONG first, LONG count,
                              IZophRowSet** records) = 0;
    // The record of that id: one row, or none (an id no record has, such as
    // -1, gives the empty rows of the record layout, which take AddRow and
    // Data puts: a list for Delete).
    virtual HRESULT raw_GetRecord(LONG id, IZophRowSet** record) = 0;
    // The member rows of a record, in the order they were kept.
    virtual HRESULT raw_GetMembers(LONG id, IZophRowSet** members) = 0;
    // The records whose ids the row set holds in its column "_id", with
    // their members.
    virtual HRESULT raw_Delete(IZophRowSet* records) = 0;
    virtual HRESULT raw_Clear() = 0;
    // OnDataChange, when rows went since the last Commit.
    virtual HRESULT raw_Commit(LONG timeoutMs) = 0;
    // Takes the ended conferences in; OnDataChange when there were any.
    virtual HRESULT raw_Update(LONG timeoutMs, LONG flags) = 0;
    virtual HRESULT raw_Flush() = 0;
    virtual HRESULT raw_Close() = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    HRESULT Open(const _bstr_t& path) { return zoph::detail::Check(this, raw_Open(path)); }
    HRESULT Prepare(LONG timeoutMs) { return zoph::detail::Check(this, raw_Prepare(timeoutMs)); }
    VARIANT_BOOL IsOpen()
    {
        VARIANT_BOOL open = VARIANT_FALSE;
        zoph::detail::Check(this, raw_IsOpen(&open));
        return open;
    }
    IZophRowSetPtr Query(const _bstr_t& filter, const _bstr_t& column, VARIANT_BOOL ascending, LONG first, LONG count)
    {
        IZophRowSet* records = nullptr;
        zoph::detail::Check(this, raw_Query(filter, column, ascending, first, count, &records));
        return zoph::detail::Take<IZophRowSetPtr>(records);
    }
    IZophRowSetPtr GetRecord(LONG id)
    {
        IZophRowSet* record = nullptr;
        zoph::detail::Check(this, raw_GetRecord(id, &record));
        return zoph::detail::Take<IZophRowSetPtr>(record);
    }
    IZophRowSetPtr GetMembers(LONG id)
    {
        IZophRowSet* members = nullptr;
        zoph::detail::Check(this, raw_GetMembers(id, &members));
        return zoph::detail::Take<IZophRowSetPtr>(members);
    }
    HRESULT Delete(IZophRowSet* records) { return zoph::detail::Check(this, raw_Delete(records)); }
    HRESULT Clear() { return zoph::detail::Check(this, raw_Clear()); }
    HRESULT Commit(LONG timeoutMs) { return zoph::detail::Check(this, raw_Commit(timeoutMs)); }
    HRESULT Update(LONG timeoutMs, LONG flags) { return zoph::detail::Check(this, raw_Update(timeoutMs, flags)); }
    HRESULT Flush() { return zoph::detail::Check(this, raw_Flush()); }
    HRESULT Close() { return zoph::detail::Check(this, raw_Close()); }
};
_COM_SMARTPTR_TYPEDEF(IZophConfLog, __uuidof(IZophConfLog));

COM_INTERFACE(IZophConfLogEvents, "EA2B5A9C-0842-402F-ACD9-8EE28E45D6E3") : public IDispatch
{
    virtual HRESULT OnDataChange() = 0;
    // Raised by no part of this engine.
    virtual HRESULT OnStateChange() = 0;
    virtual HRESULT OnError(LONG statusCode, LONG errorCode) = 0;
};
COM_EVENT_ADAPTER(IZophConfLogEvents, (OnDataChange, ()), (OnStateChange, ()), (OnError, (LONG, LONG)));
