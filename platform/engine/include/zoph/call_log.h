// The call-record store: the missed, received and dialled calls of an
// account, in a file opened with the password its parameters give
// ("Password"). The engine keeps each call that ends as a pending record
// of the account it was placed or taken under (the call module's
// "AccountNumber"); Update takes the pending records of the store's own
// "AccountNumber" in. Every change is on disk when its call returns, so
// Commit and Flush have nothing left to do.
#pragma once

#include "zoph/common.h"

// The lists.
enum ZOPH_CALL_LOG_KIND : LONG {
    ZOPH_CALL_LOG_MISSED = 0,
    ZOPH_CALL_LOG_RECEIVED = 1,
    ZOPH_CALL_LOG_DIALLED = 11,
};

// The fields of a record, as a query's rows carry them (Data's field) and
// as GetFieldName names them (ZOPH_CALL_LOG_FIELD_BASE + the field).
enum ZOPH_CALL_LOG_FIELD : LONG {
    ZOPH_CALL_LOG_FIELD_ID = 1,  // VT_I4
    ZOPH_CALL_LOG_FIELD_LIST = 2,  // VT_I4, a ZOPH_CALL_LOG_KIND
    ZOPH_CALL_LOG_FIELD_ACCOUNT = 3,  // VT_BSTR
    ZOPH_CALL_LOG_FIELD_START = 4,  // VT_DATE
    ZOPH_CALL_LOG_FIELD_TALK_TIME = 5,  // VT_DATE, the length as a time of day
    ZOPH_CALL_LOG_FIELD_IN_NUMBER = 6,  // VT_BSTR of a received or missed call, else VT_NULL
    ZOPH_CALL_LOG_FIELD_OUT_NUMBER = 7,  // VT_BSTR of a dialled call, else VT_NULL
    ZOPH_CALL_LOG_FIELD_READ = 8,  // VT_I4, 0 while unread
    ZOPH_CALL_LOG_FIELD_BASE = 1005000,
};

COM_INTERFACE(IZophCallLog, "E610F6B8-0423-4B6A-B0BC-009902002AF6") : public IDispatch
{
    // "Password", "AccountNumber" (whose pending records Update takes in),
    // and whatever else the client keeps there.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT raw_Open(BSTR path) = 0;
    virtual HRESULT raw_Close() = 0;
    virtual HRESULT raw_IsOpen(VARIANT_BOOL* open) = 0;
    // Takes the pending records in; then OnCallOutLog, OnCallInLog and
    // OnCallNewLog, each when its list got records, and OnDataChange.
    virtual HRESULT raw_Update(LONG reserved) = 0;
    virtual HRESULT raw_Commit(LONG reserved) = 0;
    // Deletes the records whose ids the row set holds in its field named
    // GetFieldName(ZOPH_CALL_LOG_FIELD_BASE + ZOPH_CALL_LOG_FIELD_ID).
    virtual HRESULT raw_DeleteRecords(IZophRowSet* records) = 0;
    virtual HRESULT raw_SetReaded(LONG kind, LONG id) = 0;
    // The records of one list and account, ordered by the field of that
    // name (-1 last first, 1 first first), from `offset`, at most `count`;
    // each row carries the fields ID, START, TALK_TIME, IN_NUMBER,
    // OUT_NUMBER and BASE + READ.
    virtual HRESULT raw_Query(LONG kind, BSTR account, BSTR orderField, LONG direction, LONG offset, LONG count,
                              IZophRowSet** records) = 0;
    virtual HRESULT raw_GetFieldName(LONG field, BSTR* name) = 0;
    virtual HRESULT raw_Flush() = 0;
    // Every record of one list.
    virtual HRESULT raw_Clear(LONG kind) = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    HRESULT Open(const _bstr_t& path) { return zoph::detail::Check(this, raw_Open(path)); }
    HRESULT Close() { return zoph::detail::Check(this, raw_Close()); }
    VARIANT_BOOL IsOpen()
    {
        VARIANT_BOOL open = VARIANT_FALSE;
        zoph::detail::Check(this, raw_IsOpen(&open));
        return open;
    }
    HRESULT Update(LONG reserved) { return zoph::detail::Check(this, raw_Update(reserved)); }
    HRESULT Commit(LONG reserved) { return zoph::detail::Check(this, raw_Commit(reserved)); }
    HRESULT DeleteRecords(IZophRowSet* records) { return zoph::detail::Check(this, raw_DeleteRecords(records)); }
    HRESULT SetReaded(LONG kind, LONG id) { return zoph::detail::Check(this, raw_SetReaded(kind, id)); }
    IZophRowSetPtr Query(LONG kind, const _bstr_t& account, const _bstr_t& orderField, LONG direction, LONG offset,
                         LONG count)
    {
        IZophRowSet* records = nullptr;
        zoph::detail::Check(this, raw_Query(kind, account, orderField, direction, offset, count, &records));
        return zoph::detail::Take<IZophRowSetPtr>(records);
    }
    _bstr_t GetFieldName(LONG field)
    {
        BSTR name = nullptr;
        zoph::detail::Check(this, raw_GetFieldName(field, &name));
        return _bstr_t(name, false);
    }
    HRESULT Flush() { return zoph::detail::Check(this, raw_Flush()); }
    HRESULT Clear(LONG kind) { return zoph::detail::Check(this, raw_Clear(kind)); }
};
_COM_SMARTPTR_TYPEDEF(IZophCallLog, __uuidof(IZophCallLog));

COM_INTERFACE(IZophCallLogEvents, "2861F784-57CD-4D41-9AA2-C3F1C9D54FA5") : public IDispatch
{
    virtual HRESULT OnDataChange() = 0;
    // Raised by no part of this engine.
    virtual HRESULT OnStateChange(LONG state) = 0;
    virtual HRESULT OnError(LONG statusCode, LONG errorCode) = 0;
    // The dialled, received and missed lists got records.
    virtual HRESULT OnCallOutLog() = 0;
    virtual HRESULT OnCallInLog() = 0;
    virtual HRESULT OnCallNewLog() = 0;
};
COM_EVENT_ADAPTER(IZophCallLogEvents, (OnDataChange, ()), (OnStateChange, (LONG)), (OnError, (LONG, LONG)),
                  (OnCallOutLog, ()), (OnCallInLog, ()), (OnCallNewLog, ()));
