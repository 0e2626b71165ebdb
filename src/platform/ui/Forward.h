#pragma once
// Declarations of the dataset and window classes that window headers name
// only by pointer or reference, so that such a header includes this one
// instead of their definitions (as <QtWidgets> has its qtwidgetsglobal.h).

namespace vitaro::dataset {
class DataSet;
class DataSource;
class LocalProvider;
}  // namespace vitaro::dataset

namespace vitaro::ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBText;
class MaskEdit;
class MonthCalendar;
class Page;
class PageControl;
class PageHost;
class RecordButtons;
class SearchFrame;
class SpinEdit;
class WindowKeys;
struct GridColumn;
}  // namespace vitaro::ui
