// Command identifiers of menu entries, tools and accelerators. Fixed
// identifiers lie in blocks of one hundred by kind; the application's
// entries take theirs from one block at registration; four bases open
// ranges of 1000 identifiers that are bound as a whole to one handler;
// identifiers made at run time (action menu entries, the privileges dialog)
// come from newId().
#pragma once

#include <cstdint>

namespace vexa::gui {

// Record commands.
inline constexpr int ID_NEWRECORD = 11001;
inline constexpr int ID_STORERECORD = 11002;
inline constexpr int ID_ABORTRECORD = 11003;
inline constexpr int ID_EDITRECORD = 11004;
inline constexpr int ID_DELETERECORD = 11005;
inline constexpr int ID_ACTIONS = 11006;
inline constexpr int ID_DELETE_SELECTION = 11007;
inline constexpr int ID_OPEN_SELECTION = 11008;
inline constexpr int ID_SAVE_SELECTION = 11009;

// Record navigation.
inline constexpr int ID_RECORDPREV = 11101;
inline constexpr int ID_RECORDNEXT = 11102;
inline constexpr int ID_RECORDBEGIN = 11103;
inline constexpr int ID_RECORDEND = 11104;
inline constexpr int ID_RECORDPAGEUP = 11105;
inline constexpr int ID_RECORDPAGEDOWN = 11106;

// Sorting.
inline constexpr int ID_SORT = 11201;
inline constexpr int ID_SORTASCENDING = 11202;
inline constexpr int ID_SORTDESCENDING = 11203;

// Selection.
inline constexpr int ID_SELECT_ALL = 11301;
inline constexpr int ID_SELECT_NONE = 11302;
inline constexpr int ID_SELECT_INVERT = 11303;

// File commands.
inline constexpr int ID_FILE_EXPORT = 11401;
inline constexpr int ID_FILE_MERGE = 11402;
inline constexpr int ID_FILE_MAIL = 11403;
inline constexpr int ID_FILE_EXCELEXPORT = 11404;
inline constexpr int ID_FILE_IMPORT = 11405;  // File > Import of the main window

// Settings and database commands.
inline constexpr int ID_COMPANYDATA = 11501;
inline constexpr int ID_SETTINGS = 11502;
inline constexpr int ID_LANGUAGE = 11503;
inline constexpr int ID_LANGUAGE_DUTCH = 11504;
inline constexpr int ID_LANGUAGE_ENGLISH = 11505;
inline constexpr int ID_LANGUAGE_SWEDISH = 11506;
inline constexpr int ID_BACKUP = 11507;
inline constexpr int ID_RESBACKUP = 11508;
inline constexpr int ID_DBMANAGEMENT = 11509;
inline constexpr int ID_COMPRESS_DB = 11510;
inline constexpr int ID_DATABASEINFO = 11511;
inline constexpr int ID_USERS = 11512;

// Tree commands.
inline constexpr int ID_TREE_DELETE_SELECTION = 11601;
inline constexpr int ID_TREE_RENAME_SELECTION = 11602;
inline constexpr int ID_TREE_EDIT_COLLECTION = 11603;
inline constexpr int ID_TREE_NEW_COLLECTION = 11604;

// View commands.
inline constexpr int ID_TOGGLE_LISTVIEW = 11701;
inline constexpr int ID_HISTORY_BACK = 11702;
inline constexpr int ID_HISTORY_FORWARD = 11703;
inline constexpr int ID_TOGGLE_TREEVIEW = 11704;
inline constexpr int ID_OPEN_SHELL = 11705;

// Help commands.
inline constexpr int ID_HELP = 11801;
inline constexpr int ID_HELP_TABLE = 11802;
inline constexpr int ID_FEEDBACK = 11803;
inline constexpr int ID_SEND_LOGFILES = 11804;
inline constexpr int ID_ABOUT = 11805;
inline constexpr int ID_UPDATE = 11806;
inline constexpr int ID_UPDATE_INTERNET = 11807;
inline constexpr int ID_UPDATE_INSTALLER_IN_DB = 11808;
inline constexpr int ID_CREDITS = 11810;
inline constexpr int ID_REMOTE_SUPPORT = 11811;
inline constexpr int ID_PRIVILEGES = 11812;

// Exit.
inline constexpr int ID_CLOSE = 12001;

// The application's menu entries: its registry hands these out in the
// order of registration (ID_APPLICATION_FIRST up to, not including,
// ID_APPLICATION_LIMIT); the framework names none of them.
inline constexpr int ID_APPLICATION_FIRST = 12800;
inline constexpr int ID_APPLICATION_LIMIT = 13000;

// Submenus.
inline constexpr int ID_COLLECTION_MENU = 12201;
inline constexpr int ID_SELECTION_MENU = 12202;
inline constexpr int ID_SORT_MENU = 12203;
inline constexpr int ID_SEARCH_MENU = 12204;
inline constexpr int ID_ACTION_MENU = 12205;

// List views. The customise command and the small-list command share a value.
inline constexpr int ID_LISTVIEW_CUSTOMIZE = 12301;
inline constexpr int ID_LIST_SMALL = 12301;
inline constexpr int ID_LIST_LARGE = 12302;
inline constexpr int ID_REFLISTVIEW_OPENCONN = 12303;

// Import.
inline constexpr int ID_IMPORTVIEW_CUSTOMIZE = 12401;

// User management.
inline constexpr int ID_REFRESH = 12501;
inline constexpr int ID_KICKALL = 12502;
inline constexpr int ID_KICKUSER = 12503;

// Tray menu.
inline constexpr int TBMENU_RESTORE = 12601;
inline constexpr int TBMENU_CLOSE = 12602;

// Posted events: a table changed in the database; this session was kicked.
inline constexpr int ID_DBCHANGED = 12701;
inline constexpr int ID_USER_KICK = 12702;

// Range bases. The base opens the dialog with no method chosen; base + 1 + i
// is method i of the model's list; for sorting, base + i is column i.
inline constexpr int ID_FINDRECORD = 13000;
inline constexpr int ID_COLLECTION = 14000;
inline constexpr int ID_CREATESELECTION = 15000;
inline constexpr int ID_SORTCOLUMN = 16000;
inline constexpr int kIdRangeSize = 1000;

// Run-time identifiers start here and stay below kIdLimit.
inline constexpr int kFirstRuntimeId = 17000;
inline constexpr int kIdLimit = 32767;

// A counter of run-time identifiers. next(count) reserves `count`
// consecutive identifiers and answers the first; it throws
// std::runtime_error("out of id's !!") when the counter plus `count` would
// reach the limit, so the identifier just below the limit is never given.
class IdCounter {
public:
    explicit IdCounter(int first = kFirstRuntimeId, int limit = kIdLimit) : next_(first), limit_(limit) {}
    int next(int count = 1);
    int peek() const { return next_; }

private:
    int next_;
    int limit_;
};

// Reserves `count` run-time identifiers of the program and answers the first.
// GUI thread only.
int newId(int count = 1);

// The six identifiers of the privileges dialog, the first ones the program's
// counter hands out (so newId() starts at 17006).
inline constexpr int ID_NEW_GROUP = kFirstRuntimeId;
inline constexpr int ID_RENAME_GROUP = kFirstRuntimeId + 1;
inline constexpr int ID_BEGIN_EDIT = kFirstRuntimeId + 2;
inline constexpr int ID_END_EDIT = kFirstRuntimeId + 3;
inline constexpr int ID_ADD_USER_TO_GROUP = kFirstRuntimeId + 4;
inline constexpr int ID_REMOVE_USER_FROM_GROUP = kFirstRuntimeId + 5;

}  // namespace vexa::gui
