#pragma once

// The catalogue statements in SQL Server's form, word for word as the web system's catalogue
// expects them. Where SQLite needs another form, sqldialect.h supplies it at execution.
namespace quorel::sql {

inline constexpr char selectBigClass[] = "select * from system_BigClass";
inline constexpr char selectSmallClass[] = "select * from system_SmallClass  where BigClassId = :BigClassId";
inline constexpr char checkModuleName[] = "select name  from system_Modules where name = :name";
inline constexpr char insertModule[] =
    "insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) values "
    "(:name,:Title,:AuthType,:ModuleType,:Configuration,:SmallClassId)";
inline constexpr char insertAbsoluteness[] = "insert into absolutenessModule(moduleName) values(:a)";
// Two spaces after "from": the text differs from the delete of a module's removal on purpose.
inline constexpr char deleteAbsolutenessOnChange[] = "delete from  absolutenessModule where moduleName=:a";
inline constexpr char deleteAbsoluteness[] = "delete from absolutenessModule where moduleName=:a";
inline constexpr char deleteModule[] = "delete system_Modules where name =:name";
inline constexpr char updateTitle[] = "update system_Modules set Title=:a where name=:c";
inline constexpr char updateTitleAndName[] = "update system_Modules set Title=:a,name=:b where name=:c";
inline constexpr char updateGroup[] = "update system_Modules set SmallClassId=:a where name=:b";
inline constexpr char updateAuthType[] = "update system_Modules set AuthType=:a where name=:b";
inline constexpr char dropTablePrefix[] = "drop table ";
inline constexpr char selectModule[] = "select * from system_Modules where name = :name";
inline constexpr char updateConfiguration[] = "update system_Modules set Configuration=:config where name=:name";
inline constexpr char maxGroupId[] = "SELECT MAX(id) FROM  system_ModuleGroup";
inline constexpr char insertGroup[] = "insert into system_ModuleGroup values(:a,:b,:c,:d,:e)";
inline constexpr char renameGroup[] = "update system_ModuleGroup set title=:a where id=:b";
inline constexpr char childGroups[] = "SELECT * FROM  system_ModuleGroup WHERE parentid =:a";
inline constexpr char modulesOfGroup[] = "SELECT * FROM  system_Modules WHERE SmallClassId=:B";
inline constexpr char groupById[] = "SELECT * FROM  system_ModuleGroup WHERE id =:c";
inline constexpr char deleteGroup[] = "delete from system_ModuleGroup WHERE id =:d ";
inline constexpr char groupShow[] = "select show from system_ModuleGroup where id=:a";
inline constexpr char updateGroupShow[] = "update system_ModuleGroup set show=:a  where id=:b";
inline constexpr char groupsShown[] =
    "select * from  system_ModuleGroup where parentid = :groupid and (show is NULL or show='')";
inline constexpr char groupsHidden[] = "select * from  system_ModuleGroup where parentid = :groupid and show='隐藏'";
inline constexpr char groupsAll[] = "select * from  system_ModuleGroup where parentid = :groupid";

inline constexpr char selectDepts[] = "select distinct DeptName from HR_Dept";
inline constexpr char postsByDept[] = "select JobName from HR_Jobs where Job_Dept = :Dept";
inline constexpr char employeesByPost[] = "select Number,Employee_Name from HR_Employees  where GWMC= :gwmc ";
inline constexpr char employeeName[] = "select employee_Name from HR_Employees where Number=:Number";
inline constexpr char employeeWithDept[] =
    "select A.Number,A.Employee_Name,A.GWMC,B.Job_Dept  from HR_Employees A left join HR_Jobs B on "
    "A.GWMC=B.JobName where A.Number=:numid";
inline constexpr char postByName[] = "select Job_Dept,JobName from HR_Jobs where JobName=:jobname";

// The module search, up to its filters; the filters follow as bound parameters.
inline constexpr char moduleSearchHead[] =
    "select m.name as 模块名称,  m.Title as 中文名称,m.AuthType as 验证方式,  m.ModuleType as 模块类型,g.title as "
    "所属栏目,g.id as 栏目ID  from system_Modules m left join system_ModuleGroup g on m.smallclassid=g.id  where ";

// The permission viewer's: the title search, one module's entries, and a group's modules.
inline constexpr char permissionModulesByTitle[] = "select * from System_modules where Title like :a";
inline constexpr char permissionModuleByName[] = "select * from System_modules where name=:a";
inline constexpr char permissionGroupModules[] =
    "select m.name as 模块名称, m.Title as 中文名称,m.AuthType as 验证方式, m.ModuleType as 模块类型,g.title as "
    "所属栏目,g.id as 栏目ID"
    "  from system_Modules m inner join system_ModuleGroup g on m.smallclassid=g.id "
    " where m.smallclassid=:a";

// Whether a user table exists, around the name with its quotes doubled. SQLite's form is the
// dialect's.
inline constexpr char tableExistsHead[] = "select name from sysobjects where id = OBJECT_ID('";
inline constexpr char tableExistsTail[] = "') and OBJECTPROPERTY(id, 'IsUserTable') = 1";

// The build of a module's tables: the rows a table holds (the name follows, quoted), and the
// session around a build script on SQL Server.
inline constexpr char countRowsPrefix[] = "select count(*) from ";
inline constexpr char xactAbortOn[] = "SET XACT_ABORT ON";
inline constexpr char xactState[] = "select XACT_STATE()";
inline constexpr char xactAbortOff[] = "SET XACT_ABORT OFF";

// The demo catalogue's rows, written into the SQLite file the schema code creates.
inline constexpr char seedGroup[] = "insert into system_ModuleGroup values (?, ?, ?, '60000', ?)";
inline constexpr char seedDept[] = "insert into HR_Dept values (?)";
inline constexpr char seedPost[] = "insert into HR_Jobs values (?, ?)";
inline constexpr char seedEmployee[] = "insert into HR_Employees values (?, ?, ?)";
inline constexpr char seedBigClass[] = "insert into system_BigClass values (?, ?)";
inline constexpr char seedSmallClass[] = "insert into system_SmallClass values (?, ?, ?)";
inline constexpr char seedModule[] =
    "insert into system_Modules(name,Title,AuthType,ModuleType,Configuration,SmallClassId) values (?, ?, ?, ?, ?, ?)";
inline constexpr char seedAbsoluteness[] = "insert into absolutenessModule values (?)";

// The rule editors: the quick-setting tree, and whether a stored subject still exists.
inline constexpr char deptsLike[] =
    "select distinct DeptName from HR_Dept where DeptName like :pattern order by DeptName";
inline constexpr char postsOfDept[] = "select JobName from HR_Jobs where Job_Dept=:dept";
inline constexpr char employeesOfPost[] = "select Number,Employee_Name from HR_Employees where GWMC=:gwmc";
inline constexpr char deptExists[] = "select DeptName from HR_Dept where DeptName=:name";
inline constexpr char postExists[] = "select JobName from HR_Jobs where JobName=:name";

// The history of module definitions, a table of our own (History.h). Made when first needed;
// SQLite's forms differ only in the DDL.
inline constexpr char historyCreateTable[] =
    "if object_id(N'quorel_ModuleHistory', N'U') is null create table quorel_ModuleHistory (Id int identity(1,1) "
    "not null primary key, ModuleName nvarchar(100) not null, Version int not null, ChangedAt varchar(30) not null, "
    "UserName nvarchar(128) null, MachineName nvarchar(128) null, Action nvarchar(20) not null, Summary "
    "nvarchar(1000) null, Title nvarchar(200) null, ModuleType int null, AuthType int null, GroupId nvarchar(20) "
    "null, DocBefore nvarchar(max) null, DocAfter nvarchar(max) null)";
inline constexpr char historyCreateIndex[] =
    "if not exists (select * from sys.indexes where name = N'IX_quorel_ModuleHistory_Module') create index "
    "IX_quorel_ModuleHistory_Module on quorel_ModuleHistory (ModuleName, Version)";
inline constexpr char historyCreateTableSqlite[] =
    "create table if not exists quorel_ModuleHistory (Id integer primary key autoincrement, ModuleName "
    "varchar(100) not null, Version int not null, ChangedAt varchar(30) not null, UserName varchar(128), "
    "MachineName varchar(128), Action varchar(20) not null, Summary varchar(1000), Title varchar(200), ModuleType "
    "int, AuthType int, GroupId varchar(20), DocBefore text, DocAfter text)";
inline constexpr char historyCreateIndexSqlite[] =
    "create index if not exists IX_quorel_ModuleHistory_Module on quorel_ModuleHistory (ModuleName, Version)";
inline constexpr char historyInsert[] =
    "insert into quorel_ModuleHistory(ModuleName,Version,ChangedAt,UserName,MachineName,Action,Summary,Title,"
    "ModuleType,AuthType,GroupId,DocBefore,DocAfter) values (:name,:version,:time,:user,:machine,:action,:summary,"
    ":title,:type,:auth,:grp,:before,:after)";
inline constexpr char historyMaxVersion[] = "select max(Version) from quorel_ModuleHistory where ModuleName = :name";
// A rename onto a name that has versions already (a deleted module's) numbers the moved ones after them.
inline constexpr char historyRename[] = "update quorel_ModuleHistory set ModuleName = :newName, Version = Version + "
                                        ":offset where ModuleName = :oldName";
inline constexpr char historyList[] =
    "select Version,ChangedAt,UserName,MachineName,Action,Summary,Title from quorel_ModuleHistory where "
    "ModuleName = :name order by Version desc";
inline constexpr char historyLatest[] =
    "select Version,ChangedAt,UserName,MachineName,Action,Summary,Title from quorel_ModuleHistory where "
    "ModuleName = :name and Version = (select max(Version) from quorel_ModuleHistory where ModuleName = :name2)";
inline constexpr char historyVersion[] =
    "select Version,ChangedAt,UserName,MachineName,Action,Summary,Title,ModuleType,AuthType,GroupId,DocBefore,"
    "DocAfter,ModuleName from quorel_ModuleHistory where ModuleName = :name and Version = :version";
inline constexpr char historyDeleted[] =
    "select h.Version,h.ChangedAt,h.UserName,h.MachineName,h.Action,h.Summary,h.Title,h.ModuleType,h.AuthType,"
    "h.GroupId,h.DocBefore,h.DocAfter,h.ModuleName from quorel_ModuleHistory h where h.Action = :action and "
    "h.Version = (select max(x.Version) from quorel_ModuleHistory x where x.ModuleName = h.ModuleName) and not "
    "exists (select 1 from system_Modules m where m.name = h.ModuleName) order by h.Id desc";
// A module's row, column by column, for the history and for packages.
inline constexpr char moduleState[] =
    "select name,Title,AuthType,ModuleType,Configuration,SmallClassId from system_Modules where name = :name";
// Packages: a group's modules, and the whole group tree to turn ids into paths of titles.
inline constexpr char moduleStatesOfGroup[] =
    "select name,Title,AuthType,ModuleType,Configuration,SmallClassId from system_Modules where SmallClassId = :grp";
inline constexpr char allGroups[] = "select id,parentid,title from system_ModuleGroup order by id";

} // namespace quorel::sql
