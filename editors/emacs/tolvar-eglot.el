;;; tolvar-eglot.el --- tolvar's language server in Emacs, through eglot  -*- lexical-binding: t -*-

;; Load it from your init file:
;;
;;   (load "/path/to/editors/emacs/tolvar-eglot.el")
;;
;; Every asm-mode buffer then starts `tolvar --lsp' (eglot-ensure) with
;; the workspace at the nearest folder that holds tolvar.args, the
;; arguments of the workspace's runs.  Set `tolvar-lsp-command' to
;; '("tolvar16" "--lsp") for the compact build.  eglot comes with Emacs 29;
;; for Emacs 28, Debian's elpa-eglot has it.

;;; Code:

(require 'eglot)
(require 'project)

(defgroup tolvar nil
  "The tolvar assembler."
  :group 'languages)

(defcustom tolvar-lsp-command '("tolvar" "--lsp")
  "The command that starts tolvar's language server."
  :type '(repeat string))

(defun tolvar-project-find (dir)
  "The workspace of DIR: the nearest folder at or above it that holds tolvar.args."
  (let ((root (locate-dominating-file dir "tolvar.args")))
    (and root (cons 'tolvar root))))

(cl-defmethod project-root ((project (head tolvar)))
  (cdr project))

(add-hook 'project-find-functions #'tolvar-project-find)

(add-to-list 'eglot-server-programs
             (cons 'asm-mode (lambda (&optional _interactive) tolvar-lsp-command)))

(add-hook 'asm-mode-hook #'eglot-ensure)

(provide 'tolvar-eglot)
;;; tolvar-eglot.el ends here
