#pragma once

// The fields of the test whose edits, made one after another, merge into one step to undo
// (EditCommand's field); 0 is an edit that never merges.
enum EditField {
    TitleField = 1,
    AskField,
    TimeField,
    PasswordField,
    TextField = 10,
    AnswerField = 11, // 11 to 15
    RightField = 20,
    QuestionFontField,
    QuestionSizeField,
    QuestionColorField,
    AnswerFontField,
    AnswerSizeField,
    AnswerColorField,
};
